// The operating system underneath: files, the ANSI code page, the executable's
// path and the keyboard. One implementation per OS (Platform_win.cpp with the
// Win32 API, Platform_posix.cpp with POSIX and iconv, where the ANSI code page
// is CP932). Paths are UTF-16 everywhere; conversion happens here.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

namespace platform {

enum class TextEncoding { Utf8Bom, Utf16LE, Utf16BE, Ansi };

enum class ReadStatus {
    Ok,           // read and decoded
    Missing,      // no such file (or it is a folder)
    Unreadable,   // exists but could not be opened or read
    Undecodable,  // read, but the bytes are not valid in their encoding
    NoRecord,     // read and decoded, but nothing but blanks (the reader says so)
};

// What the bytes of a file without a byte-order mark look like, beside the
// ANSI code page they are decoded in.
enum class Unmarked {
    Ansi,   // nothing suggests another encoding
    Utf8,   // valid UTF-8 holding non-ASCII text
    Utf16,  // many zero bytes at every other position, nearly none between
    Binary, // zero bytes at both positions: no text at all
};

// Reads the whole file (on Windows with other writers shut out) and decodes it
// by its byte-order mark: EF BB BF UTF-8, FF FE UTF-16 LE, FE FF UTF-16 BE,
// else the ANSI code page. The mark is not part of the text. An invalid byte
// sequence fails the whole file; nothing is ever replaced silently. For a
// file without a mark, looks (when given) tells what its bytes resemble, as
// far as they were read, also when they did not decode.
ReadStatus ReadTextFile(const std::u16string& path, std::u16string& text,
                        TextEncoding& encoding, Unmarked* looks = nullptr);

// A piece of a file's text as read: bytes after the mark, ending just after a
// line feed (only the last piece may end elsewhere), so no line and no
// character is split between two pieces; UTF-16 pieces hold whole units.
// fileBytes is the file's size when known, else 0.
struct TextPiece {
    std::string_view bytes;
    TextEncoding encoding;
    std::size_t fileBytes;
};
// Takes a piece; false when its text does not decode, which ends the reading.
using TextSink = std::function<bool(const TextPiece&)>;

// Reads a file as ReadTextFile does but hands its bytes to sink piece by
// piece, never holding the file or its text whole: the caller decodes what
// it needs (AppendDecodedText). Undecodable when sink refused a piece;
// Unreadable also when memory ran out on the way (in sink too).
ReadStatus ReadTextPieces(const std::u16string& path, const TextSink& sink,
                          TextEncoding& encoding, Unmarked* looks = nullptr);

// Appends the text of bytes of a file in encoding (no mark) to out; false on
// an invalid sequence, as ReadTextFile judges it.
bool AppendDecodedText(std::string_view bytes, TextEncoding encoding, std::u16string& out);

// Decodes bytes without a mark in the ANSI code page; false on any invalid
// sequence.
bool DecodeAnsi(std::string_view bytes, std::u16string& out);

// Appends s encoded in the ANSI code page to out. A character the code page
// cannot hold (read back as the same character) becomes one '?'; a surrogate
// pair is one character. Every build writes the same bytes.
void AppendAnsi(std::string& out, std::u16string_view s);

// Appends s as UTF-8 (no mark) to out; an unpaired surrogate becomes '?'.
void AppendUtf8(std::string& out, std::u16string_view s);

// The bytes of a text file: the first n lines, each followed by CR LF, in UTF-8
// with a byte-order mark (utf8 true) or in the ANSI code page without one.
std::string EncodeLines(const std::vector<std::u16string>& lines, std::size_t n,
                        bool utf8);

// Splits text into lines at CR LF, CR or LF; a break at the very end does not
// begin a further line.
std::vector<std::u16string_view> SplitLines(std::u16string_view text);

// The same lines handed to take(line) one by one, of bytes or of UTF-16
// units alike.
template <class Char, class Take>
void ForEachLine(std::basic_string_view<Char> text, Take&& take) {
    const std::size_t n = text.size();
    std::size_t start = 0;
    for (std::size_t i = 0; i < n; ++i) {
        const Char c = text[i];
        if (c != '\r' && c != '\n') continue;
        take(text.substr(start, i - start));
        if (c == '\r' && i + 1 < n && text[i + 1] == '\n') ++i;
        start = i + 1;
    }
    if (start < n) take(text.substr(start));
}

// Writes bytes to a temporary file in the target's folder and replaces the
// target with it in one atomic step. A symbolic link is followed: the file it
// names is replaced and the link stays. The new file keeps what was set on
// the old one (POSIX: permission bits, and owner and group where the process
// may set them; Windows: attributes, ACLs and creation time, through
// ReplaceFileW). A file the caller may not write (see CheckWritable) is not
// replaced. On failure the target is untouched, the temporary file is
// removed, the result is false and why (when given) holds the reason, an
// errno value of the generic category on every OS.
//
// A target that is neither file nor folder (a device, a FIFO) cannot be
// replaced: the bytes go straight into it, as cp would write them.
//
// The temporary file is named "<target's name>.jwcut-<process>-<salt>-<n>.tmp"
// (the name cut to 64 characters). Such files beside the target whose
// process has ended are leftovers of a run that was killed; the next write
// removes them.
bool WriteFileAtomic(const std::u16string& path, std::string_view bytes,
                     std::error_code* why = nullptr);

// The same, with the bytes made a piece at a time, so that a large file is
// never held whole: produce is called with an empty chunk, appends the next
// bytes to it and returns true while more may follow, false with the last
// ones. Each chunk goes to the temporary file before the next is made. If
// produce throws, or any write fails, the target is untouched, the temporary
// file is removed, and the result is false.
using ChunkProducer = std::function<bool(std::string& chunk)>;
bool WriteFileAtomic(const std::u16string& path, const ChunkProducer& produce,
                     std::error_code* why = nullptr);

enum class WriteCheck {
    Ok,        // may be written, or does not exist yet
    ReadOnly,  // an existing file the caller may not write: POSIX, no write
               // permission (for root: no write bit at all); Windows, the
               // read-only attribute
    Folder,
    Stream,    // a device, a FIFO or a socket: written into, never replaced
};
// Whether WriteFileAtomic would refuse path, asked before any work is done.
WriteCheck CheckWritable(const std::u16string& path);

// Ends the program on an interrupt (POSIX: SIGINT, SIGTERM and SIGHUP unless
// they are ignored; Windows: Ctrl-C, Ctrl-Break and a closed console): a
// temporary file of WriteFileAtomic that is being written is removed, the
// line set below goes to stderr, and the process exits with 128 + the
// signal's number. Call it once, before any thread is started.
void EndOnInterrupt();
// The line an interrupt writes (break included): kept until the next
// WriteFileAtomic has put its file in place, written from then on.
void SetInterruptLines(std::string kept, std::string written);

// An entry of that name exists and is not a folder (symbolic links followed).
bool IsExistingFile(const std::u16string& path);
// Deletes a file; false when refused. Never throws.
bool RemoveFile(const std::u16string& path);

// Full path of the running executable.
std::u16string ExecutablePath();

// The Escape key is down at this instant (always false outside Windows).
bool EscapeKeyDown();

// Hands memory that was freed back to the system, for a step whose large
// temporary lists are gone before the next begins: with glibc, freed blocks
// below its (self-raising) mapping threshold stay in the process's heap and
// count towards its peak again when the next step adds its own. Never fails.
void ReturnFreeMemory();

}  // namespace platform
