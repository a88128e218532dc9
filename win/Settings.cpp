/*
 * Derives the settings file's path from the executable's, reads up to three integer lines over the
 * defaults, and writes all three back as one replacement of the file.
 */
#include "Settings.h"

#include <string>
#include <vector>

#include "MyFunc.h"
#include "Platform.h"

std::u16string SettingsPathFor(const std::u16string& exePath) {
    const std::size_t sep = exePath.find_last_of(u"\\/");
    const std::size_t nameStart = sep == std::u16string::npos ? 0 : sep + 1;
    // For C:\a.b\tool the last dot lies before nameStart, giving C:\a.b\tool.dat; for
    // C:\x\tool.exe it gives C:\x\tool.dat.
    const std::size_t dot = exePath.find_last_of(u'.');
    // A dot in a folder name is not an extension.
    if (dot == std::u16string::npos || dot < nameStart) return exePath + u".dat";
    return exePath.substr(0, dot) + u".dat";
}

TSettings OpenDatFile(const std::u16string& datFile) {
    TSettings s;
    if (!platform::IsExistingFile(datFile)) return s;
    std::u16string text;
    platform::TextEncoding encoding;
    if (platform::ReadTextFile(datFile, text, encoding) != platform::ReadStatus::Ok) return s;

    // Lines map in order to Fmx, Fmy and cb1; a field without a line keeps its default, and lines
    // past the third are ignored.
    int* const fields[] = {&s.Fmx, &s.Fmy, &s.cb1};
    const std::vector<std::u16string_view> lines = platform::SplitLines(text);
    for (std::size_t i = 0; i < 3 && i < lines.size(); ++i)
        *fields[i] = ToInt(std::u16string(lines[i]));
    return s;
}

bool SaveDatFile(const std::u16string& datFile, const TSettings& s) {
    const std::vector<std::u16string> lines{IntText(s.Fmx), IntText(s.Fmy), IntText(s.cb1)};
    if (platform::WriteFileAtomic(datFile, platform::EncodeLines(lines, lines.size(), true)))
        return true;
    // A half-known state is worse than none: the next start then uses the defaults.
    if (platform::IsExistingFile(datFile)) platform::RemoveFile(datFile);
    return false;
}
