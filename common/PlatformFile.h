// The operating-system calls under the atomic replace of a file (internal
// header). AtomicFile.cpp holds the replace itself, once for every OS; each
// platform file supplies these few calls.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace platform::os {

// An open file: a descriptor on POSIX, a handle on Windows.
using FileRef = std::intptr_t;
inline constexpr FileRef kNoFile = -1;

// The file a replace is aimed at.
struct Target {
    std::u16string path;    // the file itself, symbolic links followed
    bool exists = false;
    bool folder = false;    // a folder: never replaced
    bool writable = true;   // false: an existing file the caller may not write
};

// Looks at path before anything is made. False when it cannot be looked at.
bool Examine(const std::u16string& path, Target& target);

// A new, empty file beside target.path with a name no other process holds;
// kNoFile on failure.
FileRef CreateTempBeside(const Target& target, std::u16string& tempPath);

bool WriteAll(FileRef file, std::string_view bytes);

// Gives the new file what the user set on the existing target, where the
// replace itself does not carry it over. Best effort where the OS allows it
// only in part; false only when nothing sensible can be kept.
bool KeepSettings(FileRef file, const Target& target);

// Flushes the file to disk and closes it; false on failure (closed anyway).
bool FlushAndClose(FileRef file);
void Close(FileRef file);

// Puts the temporary file in the target's place in one step. On failure the
// target is as it was (the temporary file may still be there).
bool Replace(const std::u16string& tempPath, const Target& target);

void Remove(const std::u16string& path);

}  // namespace platform::os
