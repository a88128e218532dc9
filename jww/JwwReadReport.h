// What the reader noticed while it read an exchange file, kept beside the
// model: why a file was not read, and what a rewrite would not carry over as
// it was. The reader fills it and never lets it change what goes into the
// model.
#pragma once

#include <cstddef>
#include <string>

#include "Platform.h"

// How often something was seen, and where first (1-based line number).
struct TJwwNote {
    std::size_t count = 0;
    std::size_t firstLine = 0;

    void Add(std::size_t line, std::size_t times = 1) {
        if (count == 0) firstLine = line;
        count += times;
    }
    explicit operator bool() const { return count != 0; }
};

struct TJwwReadReport {
    // Ok, or why the file is no selection: Missing, Unreadable, Undecodable,
    // or NoRecord (read and decoded, but nothing but blanks).
    platform::ReadStatus status = platform::ReadStatus::Missing;
    platform::TextEncoding encoding = platform::TextEncoding::Ansi;
    // For a file without a byte-order mark: what its bytes look like.
    platform::Unmarked looks = platform::Unmarked::Ansi;

    std::size_t lines = 0;       // non-blank lines
    TJwwNote foreign;            // non-blank lines no record kind takes
    std::u16string foreignText;  // the first of them
    TJwwNote unwritable;         // characters the output's code page cannot hold
    TJwwNote numbersAsZero;      // fields that are no number and were read as 0
    TJwwNote dropped;            // entities the re-emission leaves out: of zero
                                 // length or size
    TJwwNote blocks;             // and block references, which it never writes
    TJwwNote lastLineOpen;       // the last line has no line break
};
