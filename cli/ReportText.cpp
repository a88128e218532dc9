/*
 * Turns a read report and system error codes into one-line English messages for the user. Small
 * helpers format counts, plurals and quoted excerpts, and the public functions splice these into
 * their sentences. Resemblance is shared, so a file that looks like unmarked UTF-8, UTF-16 or
 * binary data gets the same words whether it failed to read or was refused.
 */
#include "ReportText.h"

#include <algorithm>

#include "MyFunc.h"

namespace {

std::string N(std::size_t n) { return std::to_string(n); }

// Example: Plural(1, "line is", "lines are") gives "1 line is", and 3 gives "3 lines are"; zero
// takes the plural.
std::string Plural(std::size_t n, const char* one, const char* many) {
    return N(n) + " " + (n == 1 ? one : many);
}

// The text of a line as it can stand inside a message: control characters
// shown as "?", long lines cut short.
std::string Quoted(const std::u16string& line) {
    // At most 60 UTF-16 units are kept. Control characters and DEL become "?", so the excerpt
    // cannot break the message line, and a longer line gets "..." inside the closing quote.
    constexpr std::size_t kMax = 60;
    std::u16string shown = line.substr(0, kMax);
    for (char16_t& c : shown)
        if (c < u' ' || c == 0x7F) c = u'?';
    std::string q(1, '"');
    q += Utf16To8(shown);
    q += line.size() > kMax ? "...\"" : "\"";
    return q;
}

// Null for Ansi, which has nothing to add, so callers test the pointer and fall back to their own
// wording.
const char* Resemblance(platform::Unmarked looks) {
    switch (looks) {
    case platform::Unmarked::Utf8:
        return "looks like UTF-8 text without its byte-order mark (EF BB BF), "
               "which would be read as CP932 and written back garbled";
    case platform::Unmarked::Utf16:
        return "looks like UTF-16 text without its byte-order mark (FF FE or FE FF)";
    case platform::Unmarked::Binary:
        return "looks like binary data (a program, a picture, an archive), not text";
    case platform::Unmarked::Ansi:
        break;
    }
    return nullptr;
}

}  // namespace

// Ok is not expected here; it falls through to the generic text.
std::string WhyNotRead(const TJwwReadReport& report, bool folder) {
    switch (report.status) {
    case platform::ReadStatus::Missing:
        return folder ? "is a folder, not an exchange file" : "no such file";
    case platform::ReadStatus::Unreadable:
        return "cannot be read (permission denied, in use, or too large to hold)";
    case platform::ReadStatus::Undecodable:
        if (const char* looks = Resemblance(report.looks)) return std::string("cannot be decoded: ") + looks;
        return "cannot be decoded (not valid CP932, UTF-8 or UTF-16 text)";
    case platform::ReadStatus::NoRecord:
        return "holds no record (empty, or blanks only)";
    case platform::ReadStatus::Ok:
        break;
    }
    return "cannot be read";
}

// The encoding is checked first: ANSI text that looks like something else is refused, and force is
// allowed unless it looks binary. Then come lines that no record takes, with records clamped at
// zero. Example: 100 lines with 10 foreign leave 90 records, more than 10, so --force helps; with
// 60 foreign only 40 remain and the refusal is final.
TRefusal WhyRefused(const TJwwReadReport& report) {
    if (report.encoding == platform::TextEncoding::Ansi)
        if (const char* looks = Resemblance(report.looks))
            return {looks, report.looks != platform::Unmarked::Binary};
    if (report.foreign) {
        // An exchange file with a few records of an unknown kind is worth
        // forcing; a file that is mostly no records would be replaced by
        // next to nothing.
        const std::size_t records = report.lines - std::min(report.lines, report.foreign.count);
        return {"not an exchange file: " + Plural(report.foreign.count, "line is", "lines are") +
                    " no record of the format (first line " + N(report.foreign.firstLine) + ": " +
                    Quoted(report.foreignText) + ")",
                records > report.foreign.count};
    }
    return {};
}

// Known conditions map to fixed phrases, and the empty code is tested only after them; anything
// else takes the system's message.
std::string WhyNotWritten(std::error_code why) {
    if (why == std::errc::no_space_on_device) return "no space left on the device";
    if (why == std::errc::no_such_file_or_directory || why == std::errc::not_a_directory)
        return "no such folder";
    if (why == std::errc::permission_denied || why == std::errc::operation_not_permitted)
        return "permission denied";
    if (why == std::errc::read_only_file_system) return "read-only file system";
    if (why == std::errc::is_a_directory) return "is a folder";
    if (why == std::errc::device_or_resource_busy || why == std::errc::text_file_busy)
        return "in use by another program";
    if (why == std::errc::not_enough_memory) return "out of memory";
    if (!why) return "no reason given";
    // The system's own words, in the case of the rest of the line.
    std::string text = why.message();
    // Lowers only the first letter, and only when the next character is lower case or there is
    // none: "Invalid argument" becomes "invalid argument", while "I/O error" keeps its capital.
    if (!text.empty() && text[0] >= 'A' && text[0] <= 'Z' && (text.size() < 2 || text[1] >= 'a'))
        text[0] = static_cast<char>(text[0] - 'A' + 'a');
    return text;
}

// One entry per kind of note that is set, in a fixed order. Each counted note ends with the line
// where it first occurs; an open last line names that line itself.
std::vector<std::string> Warnings(const TJwwReadReport& report) {
    std::vector<std::string> out;
    auto first = [](const TJwwNote& n) { return " (first on line " + N(n.firstLine) + ")"; };
    if (report.unwritable)
        out.push_back(Plural(report.unwritable.count, "character", "characters") +
                      " that the output's code page cannot hold written as \"?\"" +
                      first(report.unwritable));
    if (report.numbersAsZero)
        out.push_back(Plural(report.numbersAsZero.count, "field", "fields") +
                      " that could not be read as a number taken as 0" + first(report.numbersAsZero));
    if (report.dropped)
        out.push_back(Plural(report.dropped.count, "entity", "entities") +
                      " of zero length or size not written back" + first(report.dropped));
    if (report.blocks)
        out.push_back(Plural(report.blocks.count, "block reference", "block references") +
                      " not written back (the kit's SenbunCut.bat leaves blocks out of the "
                      "selection, so the host keeps them)" + first(report.blocks));
    if (report.lastLineOpen)
        out.push_back("the last line (" + N(report.lastLineOpen.firstLine) +
                      ") has no line break: the file may have been cut off");
    return out;
}
