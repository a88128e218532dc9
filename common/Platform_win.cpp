// The platform layer on Windows (Win32 API, wide-character calls only).
// Where the ANSI code page is 932 it goes through the shared CP932 tables, so
// the bytes match the POSIX build; any other code page goes through the
// system's own conversion with the same rules.
#ifndef NOMINMAX
#define NOMINMAX
#endif
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>

#include <algorithm>
#include <climits>
#include <cstdio>
#include <system_error>
#include <vector>

#include "Cp932.h"
#include "Platform.h"
#include "PlatformFile.h"
#include "PlatformText.h"

#ifdef _MSC_VER
#pragma comment(lib, "user32")
#endif

namespace cp932 {

// Each lead and trail byte pair is handed to code page 932 on its own. MB_ERR_INVALID_CHARS makes
// an unmapped pair fail, so the callback returns -1 rather than a default character; on success it
// returns how many UTF-16 units it wrote to out.
Table BuildSystemTable() {
    return BuildTable([](unsigned char lead, unsigned char trail, char16_t* out) {
        const char in[2] = {static_cast<char>(lead), static_cast<char>(trail)};
        wchar_t buf[4];
        int n = MultiByteToWideChar(932, MB_ERR_INVALID_CHARS, in, 2, buf, 4);
        if (n <= 0) return -1;
        for (int k = 0; k < n; ++k) out[k] = static_cast<char16_t>(buf[k]);
        return n;
    });
}

}  // namespace cp932

namespace platform {

namespace {

// Wide and the later assigns copy code units one for one, which is only lossless when both types
// hold the same 16-bit units.
static_assert(sizeof(wchar_t) == sizeof(char16_t), "Windows wide strings are UTF-16");

// Unit-by-unit copy, so surrogate pairs and unpaired surrogates pass through unchanged.
std::wstring Wide(const std::u16string& s) { return std::wstring(s.begin(), s.end()); }

// GetACP is read once, on first use, and kept for the process's life; a later change of the system
// code page is not seen.
UINT AnsiCodePage() {
    static const UINT acp = GetACP();
    return acp;
}

// Covers both halves, high (D800–DBFF) and low (DC00–DFFF).
bool IsSurrogate(char16_t c) { return c >= 0xD800 && c <= 0xDFFF; }

// Code pages other than 932: the system's conversion, refusing invalid input.
bool AppendFromSystemAnsi(std::string_view bytes, std::u16string& out) {
    // MultiByteToWideChar fails on a length of zero, so empty input must succeed here before the
    // call.
    if (bytes.empty()) return true;
    // The system call counts in int; larger input is refused rather than cut short.
    if (bytes.size() > static_cast<std::size_t>(INT_MAX)) return false;
    const int inLen = static_cast<int>(bytes.size());
    // The first call, with no buffer, only measures. For "abc" it gives n = 3, out grows by 3, and
    // the second call writes into that room.
    const int n = MultiByteToWideChar(CP_ACP, MB_ERR_INVALID_CHARS, bytes.data(), inLen, nullptr, 0);
    if (n <= 0) return false;
    const std::size_t base = out.size();
    // If the second call fails, out keeps the grown size with what was written, which the header
    // allows for a false result.
    out.resize(base + static_cast<std::size_t>(n));
    return MultiByteToWideChar(CP_ACP, MB_ERR_INVALID_CHARS, bytes.data(), inLen,
                               reinterpret_cast<wchar_t*>(out.data() + base), n) == n;
}

// One character at a time, so that each one the code page cannot hold, a
// surrogate pair included, gives exactly one '?', and no look-alike is used.
void EncodeSystemAnsi(std::string& out, std::u16string_view s) {
    for (std::size_t i = 0; i < s.size();) {
        const char16_t c = s[i];
        // ASCII goes out as the same byte without a system call.
        if (c < 0x80) {
            out += static_cast<char>(c);
            ++i;
            continue;
        }
        // A high half followed by a low half is one character and gives one '?'. For D83D DE00, i
        // advances by 2. A lone half advances by 1 and also gives '?'.
        if (IsSurrogate(c)) {
            const bool pair = c <= 0xDBFF && i + 1 < s.size() && s[i + 1] >= 0xDC00 &&
                              s[i + 1] <= 0xDFFF;
            i += pair ? 2 : 1;
            out += '?';
            continue;
        }
        const wchar_t w = static_cast<wchar_t>(c);
        char buf[8];
        BOOL usedDefault = FALSE;
        // WC_NO_BEST_FIT_CHARS stops a near match being chosen. usedDefault reports that the code
        // page's default character was put in, which is treated like a failure.
        const int n = WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, &w, 1, buf,
                                          sizeof buf, nullptr, &usedDefault);
        if (n <= 0 || usedDefault)
            out += '?';
        else
            out.append(buf, static_cast<std::size_t>(n));
        ++i;
    }
}

// Any failure to read the attributes counts as missing, whatever the error.
bool IsFolderOrMissing(DWORD attrs) {
    return attrs == INVALID_FILE_ATTRIBUTES || (attrs & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

// The errors that mean the name leads to no entry, as opposed to one that cannot be opened.
// ReadTextPieces, Examine and LastError all sort errors through this.
bool IsNotFound(DWORD err) {
    return err == ERROR_FILE_NOT_FOUND || err == ERROR_PATH_NOT_FOUND ||
           err == ERROR_INVALID_NAME || err == ERROR_BAD_PATHNAME ||
           err == ERROR_INVALID_DRIVE || err == ERROR_BAD_NETPATH ||
           err == ERROR_BAD_NET_NAME || err == ERROR_DIRECTORY;
}

}  // namespace

// 932 uses the shared tables, UTF-8 uses the strict decoder, and every other code page uses the
// system conversion.
bool detail::AppendFromAnsi(std::string_view bytes, std::u16string& out) {
    switch (AnsiCodePage()) {
    case 932: return cp932::AppendDecoded(cp932::SystemTable(), bytes, out);
    case CP_UTF8: return AppendFromUtf8(bytes, out);
    default: return AppendFromSystemAnsi(bytes, out);
    }
}

bool DecodeAnsi(std::string_view bytes, std::u16string& out) {
    out.clear();
    return detail::AppendFromAnsi(bytes, out);
}

// Mirrors AppendFromAnsi, so text encoded here decodes there by the same route.
void AppendAnsi(std::string& out, std::u16string_view s) {
    switch (AnsiCodePage()) {
    case 932: cp932::Encode(cp932::SystemTable(), out, s); break;
    case CP_UTF8: AppendUtf8(out, s); break;
    default: EncodeSystemAnsi(out, s); break;
    }
}

ReadStatus ReadTextPieces(const std::u16string& path, const TextSink& sink,
                          TextEncoding& encoding, Unmarked* looks) {
    // Set before any return, so every failure still leaves encoding and looks defined.
    encoding = TextEncoding::Ansi;
    if (looks) *looks = Unmarked::Ansi;
    const std::wstring name = Wide(path);
    // The attributes separate a missing name or a folder (both Missing) from an entry that exists
    // but cannot be read.
    const DWORD attrs = GetFileAttributesW(name.c_str());
    if (attrs == INVALID_FILE_ATTRIBUTES) {
        return IsNotFound(GetLastError()) ? ReadStatus::Missing : ReadStatus::Unreadable;
    }
    if (attrs & FILE_ATTRIBUTE_DIRECTORY) return ReadStatus::Missing;
    // Shared for reading only: nobody may write while we read.
    HANDLE h = CreateFileW(name.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                           FILE_ATTRIBUTE_NORMAL | FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
    // The open can still fail after the check, for example if the file is removed in between, and
    // is sorted the same way.
    if (h == INVALID_HANDLE_VALUE)
        return IsNotFound(GetLastError()) ? ReadStatus::Missing : ReadStatus::Unreadable;
    LARGE_INTEGER size;
    // The hint is used only for a known size above 0 and below 2^40; otherwise it is 0, meaning no
    // hint.
    const std::size_t sizeHint =
        GetFileSizeEx(h, &size) && size.QuadPart > 0 && size.QuadPart < (1ll << 40)
            ? static_cast<std::size_t>(size.QuadPart)
            : 0;
    const ReadStatus status = detail::ReadPieces(
        [h](char* buf, std::size_t size) -> std::ptrdiff_t {
            // ReadFile counts in DWORD; a request is capped at 2^30 bytes, and a shorter read is
            // fine because the source returns what it got.
            const DWORD want = size > (1u << 30) ? (1u << 30) : static_cast<DWORD>(size);
            DWORD got = 0;
            // Failure gives -1. A successful read of 0 bytes is the end.
            if (!ReadFile(h, buf, want, &got, nullptr)) return -1;
            return static_cast<std::ptrdiff_t>(got);
        },
        sizeHint, sink, encoding, looks);
    // Closed whatever ReadPieces returned.
    CloseHandle(h);
    return status;
}

// ---- The calls under the atomic replace (AtomicFile.cpp).

namespace {

// A FileRef carries the HANDLE value itself.
HANDLE Handle(os::FileRef file) { return reinterpret_cast<HANDLE>(file); }

// The path of the file a symbolic link (or a chain of them) leads to; empty
// when it cannot be opened.
std::wstring FinalPath(const std::wstring& path) {
    // Access 0 with backup semantics opens folders too without needing read rights. Without
    // FILE_FLAG_OPEN_REPARSE_POINT the open follows links to their end, so a dangling link fails
    // and gives empty.
    HANDLE h = CreateFileW(path.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                           nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (h == INVALID_HANDLE_VALUE) return {};
    std::wstring out(MAX_PATH, L'\0');
    for (;;) {
        // A too-small buffer makes the call return the size it needs, counting the terminator;
        // success returns the length without it. So n < size means done.
        const DWORD n = GetFinalPathNameByHandleW(h, out.data(), static_cast<DWORD>(out.size()),
                                                  FILE_NAME_NORMALIZED | VOLUME_NAME_DOS);
        if (n == 0) {
            out.clear();
            break;
        }
        if (n < out.size()) {
            out.resize(n);
            break;
        }
        out.resize(n + 1);
    }
    CloseHandle(h);
    return out;
}

// The path from the root of its drive: ReplaceFileW under Wine fails on a
// name relative to the current folder.
std::wstring FullPath(const std::wstring& path) {
    std::wstring out(MAX_PATH, L'\0');
    for (;;) {
        // Same size rule as above; on failure the given path is returned unchanged.
        const DWORD n = GetFullPathNameW(path.c_str(), static_cast<DWORD>(out.size()), out.data(), nullptr);
        if (n == 0) return path;
        if (n < out.size()) {
            out.resize(n);
            return out;
        }
        out.resize(n + 1);
    }
}

// A device (NUL, CON, COM1) or a named pipe: something that is written
// into, not a file on a disk.
bool IsStream(const std::wstring& path) {
    // FILE_TYPE_CHAR covers devices such as NUL and consoles, FILE_TYPE_PIPE covers pipes.
    // Anything that cannot be opened is not a stream.
    HANDLE h = CreateFileW(path.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                           nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (h == INVALID_HANDLE_VALUE) return false;
    const DWORD type = GetFileType(h);
    CloseHandle(h);
    return type == FILE_TYPE_CHAR || type == FILE_TYPE_PIPE;
}

}  // namespace

// Streams are checked first and are reported as existing with no further checks. A missing name
// succeeds, with exists false, only for a not-found error, and keeps its full path so the write
// creates it there. A link is resolved to its final path, and a dangling one fails. writable looks
// only at the read-only attribute.
bool os::Examine(const std::u16string& path, Target& target) {
    target = Target{};
    std::wstring name = FullPath(Wide(path));
    if (IsStream(name)) {
        target.path.assign(name.begin(), name.end());
        target.exists = target.stream = true;
        return true;
    }
    DWORD attrs = GetFileAttributesW(name.c_str());
    if (attrs == INVALID_FILE_ATTRIBUTES) {
        target.path.assign(name.begin(), name.end());
        return IsNotFound(GetLastError());
    }
    if (attrs & FILE_ATTRIBUTE_REPARSE_POINT) {
        name = FinalPath(name);
        if (name.empty()) return false;
        attrs = GetFileAttributesW(name.c_str());
        if (attrs == INVALID_FILE_ATTRIBUTES) return false;
    }
    target.path.assign(name.begin(), name.end());
    target.exists = true;
    target.folder = (attrs & FILE_ATTRIBUTE_DIRECTORY) != 0;
    target.writable = (attrs & FILE_ATTRIBUTE_READONLY) == 0;
    return true;
}

// GetLastError holds the calling thread's latest error, so this must follow the failed call
// directly. Codes not listed map to io_error.
std::error_code os::LastError() {
    const DWORD err = GetLastError();
    std::errc e = std::errc::io_error;
    switch (err) {
    case ERROR_FILE_EXISTS:
    case ERROR_ALREADY_EXISTS: e = std::errc::file_exists; break;
    case ERROR_ACCESS_DENIED:
    case ERROR_PRIVILEGE_NOT_HELD: e = std::errc::permission_denied; break;
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION:
    case ERROR_USER_MAPPED_FILE: e = std::errc::device_or_resource_busy; break;
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL: e = std::errc::no_space_on_device; break;
    case ERROR_WRITE_PROTECT: e = std::errc::read_only_file_system; break;
    case ERROR_NOT_ENOUGH_MEMORY:
    case ERROR_OUTOFMEMORY: e = std::errc::not_enough_memory; break;
    case ERROR_FILENAME_EXCED_RANGE: e = std::errc::filename_too_long; break;
    case ERROR_NO_DATA:
    case ERROR_BROKEN_PIPE: e = std::errc::broken_pipe; break;
    case ERROR_NOT_READY: e = std::errc::no_such_device; break;
    default:
        if (IsNotFound(err)) e = std::errc::no_such_file_or_directory;
        break;
    }
    return std::make_error_code(e);
}

// The exists flag is not used here. No read or write sharing keeps other openers out while the
// file is written. CREATE_NEW fails if the name is taken.
os::FileRef os::CreateNew(const std::u16string& path, bool) {
    // Others may delete it: an interrupt removes it while it is still open.
    HANDLE h = CreateFileW(Wide(path).c_str(), GENERIC_WRITE, FILE_SHARE_DELETE, nullptr,
                           CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
    return h == INVALID_HANDLE_VALUE ? kNoFile : reinterpret_cast<FileRef>(h);
}

// OPEN_EXISTING writes into the device or pipe as it is, never creating a file.
os::FileRef os::OpenStream(const Target& target) {
    HANDLE h = CreateFileW(Wide(target.path).c_str(), GENERIC_WRITE,
                           FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0, nullptr);
    return h == INVALID_HANDLE_VALUE ? kNoFile : reinterpret_cast<FileRef>(h);
}

unsigned long os::ProcessId() { return GetCurrentProcessId(); }

// ERROR_INVALID_PARAMETER is what OpenProcess reports when no process has that id. Any other open
// failure, such as access denied, counts as still running. An opened process counts as gone once
// its exit code is no longer STILL_ACTIVE.
bool os::ProcessGone(unsigned long pid) {
    HANDLE h = OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, static_cast<DWORD>(pid));
    if (h == nullptr) return GetLastError() == ERROR_INVALID_PARAMETER;
    DWORD code = 0;
    const bool ended = GetExitCodeProcess(h, &code) && code != STILL_ACTIVE;
    CloseHandle(h);
    return ended;
}

// Here this requires only an existing entry that is neither a folder nor a reparse point;
// ownership is not checked.
bool os::IsOwnLeftover(const std::u16string& path) {
    const DWORD attrs = GetFileAttributesW(Wide(path).c_str());
    return attrs != INVALID_FILE_ATTRIBUTES &&
           !(attrs & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT));
}

// "*" is appended directly, so folder must be empty or end in a separator: "C:\tmp\" becomes
// "C:\tmp\*", and empty lists the current folder. "." and ".." are included when the system
// returns them.
std::vector<std::u16string> os::FolderNames(const std::u16string& folder) {
    std::vector<std::u16string> names;
    WIN32_FIND_DATAW data;
    HANDLE h = FindFirstFileW((Wide(folder) + L"*").c_str(), &data);
    if (h == INVALID_HANDLE_VALUE) return names;
    do {
        const std::wstring name = data.cFileName;
        names.emplace_back(name.begin(), name.end());
    } while (FindNextFileW(h, &data));
    FindClose(h);
    return names;
}

// Each call writes at most 2^30 bytes. A write that reports 0 bytes counts as failure, so the loop
// cannot spin forever.
bool os::WriteAll(FileRef file, std::string_view bytes) {
    const char* p = bytes.data();
    std::size_t left = bytes.size();
    while (left > 0) {
        const DWORD chunk = left > (1u << 30) ? (1u << 30) : static_cast<DWORD>(left);
        DWORD written = 0;
        if (!WriteFile(Handle(file), p, chunk, &written, nullptr) || written == 0) return false;
        p += written;
        left -= written;
    }
    return true;
}

// ReplaceFileW carries attributes, ACLs and the creation time over; the
// attributes and the creation time are set here too, as not every
// implementation of it does (Wine does not).
bool os::KeepSettings(FileRef file, const Target& target) {
    // If the target's data cannot be read, there is nothing to carry over and it still succeeds.
    // Only hidden, system, archive and not-indexed are copied. In FILE_BASIC_INFO, zero times mean
    // leave unchanged, and zero attributes mean no change, hence FILE_ATTRIBUTE_NORMAL to really
    // clear them.
    WIN32_FILE_ATTRIBUTE_DATA data;
    if (!GetFileAttributesExW(Wide(target.path).c_str(), GetFileExInfoStandard, &data)) return true;
    FILE_BASIC_INFO info{};
    info.CreationTime.LowPart = data.ftCreationTime.dwLowDateTime;
    info.CreationTime.HighPart = static_cast<LONG>(data.ftCreationTime.dwHighDateTime);
    constexpr DWORD kKept = FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_ARCHIVE |
                            FILE_ATTRIBUTE_NOT_CONTENT_INDEXED;
    info.FileAttributes = data.dwFileAttributes & kKept;
    if (info.FileAttributes == 0) info.FileAttributes = FILE_ATTRIBUTE_NORMAL;
    SetFileInformationByHandle(Handle(file), FileBasicInfo, &info, sizeof info);  // best effort
    return true;
}

// The close runs even when the flush failed, so the handle is released either way; both must
// succeed.
bool os::FlushAndClose(FileRef file) {
    const bool flushed = FlushFileBuffers(Handle(file)) != 0;
    return CloseHandle(Handle(file)) && flushed;
}

bool os::Close(FileRef file) { return CloseHandle(Handle(file)) != 0; }

// No backup file is made. MOVEFILE_REPLACE_EXISTING covers a file that appeared after Examine, and
// write-through returns only once the move is flushed.
bool os::Replace(const std::u16string& tempPath, const Target& target) {
    const std::wstring from = Wide(tempPath), to = Wide(target.path);
    if (target.exists)
        return ReplaceFileW(to.c_str(), from.c_str(), nullptr, REPLACEFILE_IGNORE_MERGE_ERRORS,
                            nullptr, nullptr) != 0;
    // Nothing to keep: the plain move.
    return MoveFileExW(from.c_str(), to.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != 0;
}

void os::Remove(const std::u16string& path) { DeleteFileW(Wide(path).c_str()); }

namespace {
// Set before the handler is installed, so the handler never calls through null.
void (*g_end)(int) = nullptr;

// Returning TRUE keeps the default handler, which ends the process, from running.
BOOL WINAPI OnConsoleEvent(DWORD event) {
    switch (event) {
    case CTRL_C_EVENT: g_end(2); break;        // as SIGINT
    case CTRL_BREAK_EVENT: g_end(21); break;   // as SIGBREAK
    default: g_end(1); break;                  // closed, log-off, shut-down: as SIGHUP
    }
    return TRUE;
}
}  // namespace

// The console runs its handler in a thread of its own already.
void os::WatchInterrupts(void (*end)(int signal)) {
    g_end = end;
    SetConsoleCtrlHandler(&OnConsoleEvent, TRUE);
}

// The text goes out in one WriteFile call, and the code becomes the process's exit code.
void os::WriteAndExit(std::string_view text, int code) {
    HANDLE err = GetStdHandle(STD_ERROR_HANDLE);
    DWORD written = 0;
    if (err != nullptr && err != INVALID_HANDLE_VALUE && !text.empty())
        WriteFile(err, text.data(), static_cast<DWORD>(text.size()), &written, nullptr);
    ExitProcess(static_cast<UINT>(code));
}

// Building the wide string may throw; that counts as not existing.
bool IsExistingFile(const std::u16string& path) {
    std::wstring name;
    try {
        name = Wide(path);
    } catch (...) {
        return false;
    }
    const DWORD attrs = GetFileAttributesW(name.c_str());
    if (IsFolderOrMissing(attrs)) return false;
    if (!(attrs & FILE_ATTRIBUTE_REPARSE_POINT)) return true;
    // A symbolic link: what counts is the entry it leads to.
    HANDLE h = CreateFileW(name.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                           nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (h == INVALID_HANDLE_VALUE) return false;
    BY_HANDLE_FILE_INFORMATION info;
    const bool ok = GetFileInformationByHandle(h, &info) != 0;
    CloseHandle(h);
    return ok && !(info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY);
}

bool RemoveFile(const std::u16string& path) {
    try {
        return DeleteFileW(Wide(path).c_str()) != 0;
    } catch (...) {
        return false;
    }
}

// A full buffer means the name was cut off, so n < size marks a complete name. The buffer doubles
// from MAX_PATH until it reaches 65536 units.
std::u16string ExecutablePath() {
    std::wstring buf(MAX_PATH, L'\0');
    for (;;) {
        const DWORD size = static_cast<DWORD>(buf.size());
        const DWORD n = GetModuleFileNameW(nullptr, buf.data(), size);
        if (n == 0) return {};
        if (n < size) return std::u16string(buf.begin(), buf.begin() + n);
        if (buf.size() >= 32768 * 2) return {};  // beyond any path Windows allows
        buf.resize(buf.size() * 2);
    }
}

// The high bit reports the key as down at the moment of the call.
bool EscapeKeyDown() { return (GetAsyncKeyState(VK_ESCAPE) & 0x8000) != 0; }

// The process heap gives large blocks back to the system as they are freed.
void ReturnFreeMemory() {}

}  // namespace platform
