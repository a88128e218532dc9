// What jwcut tells the user about a file it read: why it was not read, why
// it will not be rewritten, and what the rewrite does not carry over. Each
// text is one line without its break and without the program's name.
#pragma once

#include <string>
#include <system_error>
#include <vector>

#include "JwwReadReport.h"

// Why the file was not read (report.status is not Ok). folder: the path
// names a folder.
std::string WhyNotRead(const TJwwReadReport& report, bool folder);

// Why a file that was read is no exchange file to rewrite (lines no record
// takes, or text in an encoding without its byte-order mark); why is empty
// when there is no such reason. --force overrides it only where the file
// still looks like an exchange file: text in an encoding without its mark,
// or a few lines no record takes among records. A file mostly of such lines
// (a program's source, a list) or of binary data is refused for good.
struct TRefusal {
    std::string why;
    bool forceHelps = false;
};
TRefusal WhyRefused(const TJwwReadReport& report);

// Why a file could not be written, from the system's reason: "no space left
// on the device", "no such folder", "permission denied" ...
std::string WhyNotWritten(std::error_code why);

// What the rewrite changes beyond the cut, one warning per kind.
std::vector<std::string> Warnings(const TJwwReadReport& report);
