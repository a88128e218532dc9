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
#include <atomic>
#include <climits>
#include <cstdio>

#include "Cp932.h"
#include "Platform.h"
#include "PlatformFile.h"
#include "PlatformText.h"

#ifdef _MSC_VER
#pragma comment(lib, "user32")
#endif

namespace cp932 {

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

static_assert(sizeof(wchar_t) == sizeof(char16_t), "Windows wide strings are UTF-16");

std::wstring Wide(const std::u16string& s) { return std::wstring(s.begin(), s.end()); }

UINT AnsiCodePage() {
    static const UINT acp = GetACP();
    return acp;
}

bool IsSurrogate(char16_t c) { return c >= 0xD800 && c <= 0xDFFF; }

// Code pages other than 932: the system's conversion, refusing invalid input.
bool AppendFromSystemAnsi(std::string_view bytes, std::u16string& out) {
    if (bytes.empty()) return true;
    if (bytes.size() > static_cast<std::size_t>(INT_MAX)) return false;
    const int inLen = static_cast<int>(bytes.size());
    const int n = MultiByteToWideChar(CP_ACP, MB_ERR_INVALID_CHARS, bytes.data(), inLen, nullptr, 0);
    if (n <= 0) return false;
    const std::size_t base = out.size();
    out.resize(base + static_cast<std::size_t>(n));
    return MultiByteToWideChar(CP_ACP, MB_ERR_INVALID_CHARS, bytes.data(), inLen,
                               reinterpret_cast<wchar_t*>(out.data() + base), n) == n;
}

// One character at a time, so that each one the code page cannot hold, a
// surrogate pair included, gives exactly one '?', and no look-alike is used.
void EncodeSystemAnsi(std::string& out, std::u16string_view s) {
    for (std::size_t i = 0; i < s.size();) {
        const char16_t c = s[i];
        if (c < 0x80) {
            out += static_cast<char>(c);
            ++i;
            continue;
        }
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
        const int n = WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, &w, 1, buf,
                                          sizeof buf, nullptr, &usedDefault);
        if (n <= 0 || usedDefault)
            out += '?';
        else
            out.append(buf, static_cast<std::size_t>(n));
        ++i;
    }
}

bool IsFolderOrMissing(DWORD attrs) {
    return attrs == INVALID_FILE_ATTRIBUTES || (attrs & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

bool IsNotFound(DWORD err) {
    return err == ERROR_FILE_NOT_FOUND || err == ERROR_PATH_NOT_FOUND ||
           err == ERROR_INVALID_NAME || err == ERROR_BAD_PATHNAME ||
           err == ERROR_INVALID_DRIVE || err == ERROR_BAD_NETPATH ||
           err == ERROR_BAD_NET_NAME || err == ERROR_DIRECTORY;
}

// The target's path with its name cut short, so that the temporary name
// stays within the limits for names and paths.
std::wstring TempStem(const std::wstring& target) {
    const auto sep = target.find_last_of(L"\\/:");
    const std::size_t nameStart = sep == std::wstring::npos ? 0 : sep + 1;
    return target.substr(0, std::min(target.size(), nameStart + 64));
}

}  // namespace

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

void AppendAnsi(std::string& out, std::u16string_view s) {
    switch (AnsiCodePage()) {
    case 932: cp932::Encode(cp932::SystemTable(), out, s); break;
    case CP_UTF8: AppendUtf8(out, s); break;
    default: EncodeSystemAnsi(out, s); break;
    }
}

ReadStatus ReadTextFile(const std::u16string& path, std::u16string& text,
                        TextEncoding& encoding, Unmarked* looks) {
    text.clear();
    encoding = TextEncoding::Ansi;
    if (looks) *looks = Unmarked::Ansi;
    const std::wstring name = Wide(path);
    const DWORD attrs = GetFileAttributesW(name.c_str());
    if (attrs == INVALID_FILE_ATTRIBUTES) {
        return IsNotFound(GetLastError()) ? ReadStatus::Missing : ReadStatus::Unreadable;
    }
    if (attrs & FILE_ATTRIBUTE_DIRECTORY) return ReadStatus::Missing;
    // Shared for reading only: nobody may write while we read.
    HANDLE h = CreateFileW(name.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                           FILE_ATTRIBUTE_NORMAL | FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
    if (h == INVALID_HANDLE_VALUE)
        return IsNotFound(GetLastError()) ? ReadStatus::Missing : ReadStatus::Unreadable;
    LARGE_INTEGER size;
    const std::size_t sizeHint =
        GetFileSizeEx(h, &size) && size.QuadPart > 0 && size.QuadPart < (1ll << 40)
            ? static_cast<std::size_t>(size.QuadPart)
            : 0;
    const ReadStatus status = detail::ReadAndDecode(
        [h](char* buf, std::size_t size) -> std::ptrdiff_t {
            const DWORD want = size > (1u << 30) ? (1u << 30) : static_cast<DWORD>(size);
            DWORD got = 0;
            if (!ReadFile(h, buf, want, &got, nullptr)) return -1;
            return static_cast<std::ptrdiff_t>(got);
        },
        sizeHint, text, encoding, looks);
    CloseHandle(h);
    return status;
}

// ---- The calls under the atomic replace (AtomicFile.cpp).

namespace {

HANDLE Handle(os::FileRef file) { return reinterpret_cast<HANDLE>(file); }

// The path of the file a symbolic link (or a chain of them) leads to; empty
// when it cannot be opened.
std::wstring FinalPath(const std::wstring& path) {
    HANDLE h = CreateFileW(path.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                           nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (h == INVALID_HANDLE_VALUE) return {};
    std::wstring out(MAX_PATH, L'\0');
    for (;;) {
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

}  // namespace

bool os::Examine(const std::u16string& path, Target& target) {
    target = Target{};
    std::wstring name = Wide(path);
    DWORD attrs = GetFileAttributesW(name.c_str());
    if (attrs == INVALID_FILE_ATTRIBUTES) {
        target.path = path;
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

os::FileRef os::CreateTempBeside(const Target& target, std::u16string& tempPath) {
    static std::atomic<unsigned> counter{0};
    const std::wstring stem = TempStem(Wide(target.path));
    const unsigned long salt = GetTickCount();
    for (int attempt = 0; attempt < 100; ++attempt) {
        wchar_t suffix[64];
        std::swprintf(suffix, 64, L".%lu.%lx.%u.tmp", static_cast<unsigned long>(GetCurrentProcessId()),
                      salt, counter.fetch_add(1));
        const std::wstring temp = stem + suffix;
        HANDLE h = CreateFileW(temp.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                               FILE_ATTRIBUTE_NORMAL, nullptr);
        if (h != INVALID_HANDLE_VALUE) {
            tempPath.assign(temp.begin(), temp.end());
            return reinterpret_cast<FileRef>(h);
        }
        const DWORD err = GetLastError();
        if (err != ERROR_FILE_EXISTS && err != ERROR_ALREADY_EXISTS) return kNoFile;
    }
    return kNoFile;
}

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

bool os::FlushAndClose(FileRef file) {
    const bool flushed = FlushFileBuffers(Handle(file)) != 0;
    return CloseHandle(Handle(file)) && flushed;
}

void os::Close(FileRef file) { CloseHandle(Handle(file)); }

bool os::Replace(const std::u16string& tempPath, const Target& target) {
    const std::wstring from = Wide(tempPath), to = Wide(target.path);
    if (target.exists)
        return ReplaceFileW(to.c_str(), from.c_str(), nullptr, REPLACEFILE_IGNORE_MERGE_ERRORS,
                            nullptr, nullptr) != 0;
    // Nothing to keep: the plain move.
    return MoveFileExW(from.c_str(), to.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != 0;
}

void os::Remove(const std::u16string& path) { DeleteFileW(Wide(path).c_str()); }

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

bool EscapeKeyDown() { return (GetAsyncKeyState(VK_ESCAPE) & 0x8000) != 0; }

}  // namespace platform
