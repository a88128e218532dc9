// The operating-system calls under the atomic replace of a file (internal
// header). AtomicFile.cpp holds the replace itself, once for every OS; each
// platform file supplies these few calls.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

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
    bool stream = false;    // neither file nor folder (a device, a FIFO, a socket):
                            // written straight into, never replaced
};

// Why the last call below failed, as an errno value of the generic category
// on every OS (Windows errors mapped to the nearest one).
std::error_code LastError();

// Looks at path before anything is made. False when it cannot be looked at.
bool Examine(const std::u16string& path, Target& target);

// Makes the file path, which must not exist yet; kNoFile on failure
// (LastError() is file_exists when the name is taken). exists: the target
// exists, so only the owner may open the new file until it has the
// target's settings.
FileRef CreateNew(const std::u16string& path, bool exists);

// Opens a stream target for writing as it is.
FileRef OpenStream(const Target& target);

// This process's number, and whether the process of a number has ended (it
// is not there, and no other process has taken its number).
unsigned long ProcessId();
bool ProcessGone(unsigned long pid);

// A regular file of ours (POSIX: owned by this user; no link) that an
// earlier run may have left behind.
bool IsOwnLeftover(const std::u16string& path);

// The names in a folder ("" for the current one); empty when it cannot be
// read.
std::vector<std::u16string> FolderNames(const std::u16string& folder);

bool WriteAll(FileRef file, std::string_view bytes);

// Gives the new file what the user set on the existing target, where the
// replace itself does not carry it over. Best effort where the OS allows it
// only in part; false only when nothing sensible can be kept.
bool KeepSettings(FileRef file, const Target& target);

// Flushes the file to disk and closes it; false on failure (closed anyway).
bool FlushAndClose(FileRef file);
// Closes without flushing (a stream cannot be flushed to disk).
bool Close(FileRef file);

// Puts the temporary file in the target's place in one step. On failure the
// target is as it was (the temporary file may still be there).
bool Replace(const std::u16string& tempPath, const Target& target);

void Remove(const std::u16string& path);

// Interrupts: calls end(signal) on the signals that stop a program from its
// terminal (POSIX: SIGINT, SIGTERM and SIGHUP, unless ignored; Windows:
// Ctrl-C and Ctrl-Break as SIGINT and 21, a closed console, log-off and
// shut-down as 1), from a thread of its own. Called before any other
// thread is started, so that every thread leaves them to that one.
void WatchInterrupts(void (*end)(int signal));
// Writes the bytes to stderr and ends the process at once with code.
[[noreturn]] void WriteAndExit(std::string_view text, int code);

}  // namespace platform::os
