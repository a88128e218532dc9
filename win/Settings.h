// The settings file beside the executable: window left, window top and the
// curve switch, three integer lines in UTF-8 with a byte-order mark.
#pragma once

#include <string>

struct TSettings {
    int Fmx = 50;
    int Fmy = 50;
    int cb1 = 0;
};

// The executable's path with its extension replaced by ".dat".
std::u16string SettingsPathFor(const std::u16string& exePath);
// Defaults for every value whose line is missing or when the file cannot be read.
TSettings OpenDatFile(const std::u16string& datFile);
// Replaces the file whole; on failure deletes it if it exists. False on failure.
bool SaveDatFile(const std::u16string& datFile, const TSettings& s);
