// What jwcut tells the user about a file it read: why it was not read, why
// it will not be rewritten, and what the rewrite does not carry over. Each
// text is one line without its break and without the program's name.
#pragma once

#include <string>
#include <vector>

#include "JwwReadReport.h"

// Why the file was not read (report.status is not Ok). folder: the path
// names a folder.
std::string WhyNotRead(const TJwwReadReport& report, bool folder);

// Why a file that was read is no exchange file to rewrite (lines no record
// takes, or text in an encoding without its byte-order mark); empty when
// there is no such reason. --force overrides it.
std::string WhyRefused(const TJwwReadReport& report);

// What the rewrite changes beyond the cut, one warning per kind.
std::vector<std::string> Warnings(const TJwwReadReport& report);
