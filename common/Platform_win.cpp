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

bool WriteAll(HANDLE h, std::string_view bytes) {
    const char* p = bytes.data();
    std::size_t left = bytes.size();
    while (left > 0) {
        const DWORD chunk = left > (1u << 30) ? (1u << 30) : static_cast<DWORD>(left);
        DWORD written = 0;
        if (!WriteFile(h, p, chunk, &written, nullptr) || written == 0) return false;
        p += written;
        left -= written;
    }
    return true;
}

// The target's path with its name cut short, so that the temporary name
// stays within the limits for names and paths.
std::wstring TempStem(const std::wstring& target) {
    const auto sep = target.find_last_of(L"\\/:");
    const std::size_t nameStart = sep == std::wstring::npos ? 0 : sep + 1;
    return target.substr(0, std::min(target.size(), nameStart + 64));
}

// Creates a new file beside target with a name no other process holds.
HANDLE CreateTempBeside(const std::wstring& target, std::wstring& tempPath) {
    static std::atomic<unsigned> counter{0};
    const unsigned long salt = GetTickCount();
    for (int attempt = 0; attempt < 100; ++attempt) {
        wchar_t suffix[64];
        std::swprintf(suffix, 64, L".%lu.%lx.%u.tmp", static_cast<unsigned long>(GetCurrentProcessId()),
                      salt, counter.fetch_add(1));
        tempPath = TempStem(target) + suffix;
        HANDLE h = CreateFileW(tempPath.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                               FILE_ATTRIBUTE_NORMAL, nullptr);
        if (h != INVALID_HANDLE_VALUE) return h;
        const DWORD err = GetLastError();
        if (err != ERROR_FILE_EXISTS && err != ERROR_ALREADY_EXISTS) return h;
    }
    return INVALID_HANDLE_VALUE;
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
                        TextEncoding& encoding) {
    text.clear();
    encoding = TextEncoding::Ansi;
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
        sizeHint, text, encoding);
    CloseHandle(h);
    return status;
}

namespace {

// A temporary file beside the target that either replaces the target whole
// (Commit) or disappears (on any failure, and when dropped uncommitted).
class TTempFile {
public:
    TTempFile() = default;
    TTempFile(const TTempFile&) = delete;
    TTempFile& operator=(const TTempFile&) = delete;
    ~TTempFile() { Abort(); }

    bool Create(const std::u16string& path) {
        try {
            target_ = Wide(path);
            h_ = CreateTempBeside(target_, temp_);
        } catch (...) {
            return false;  // out of memory for a path: nothing created
        }
        return h_ != INVALID_HANDLE_VALUE;
    }

    bool Write(std::string_view bytes) {
        if (h_ == INVALID_HANDLE_VALUE) return false;
        if (WriteAll(h_, bytes)) return true;
        Abort();
        return false;
    }

    bool Commit() {
        if (h_ == INVALID_HANDLE_VALUE) return false;
        bool ok = FlushFileBuffers(h_) != 0;
        ok = CloseHandle(h_) && ok;
        h_ = INVALID_HANDLE_VALUE;
        if (ok)
            ok = MoveFileExW(temp_.c_str(), target_.c_str(),
                             MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != 0;
        if (!ok) DeleteFileW(temp_.c_str());
        return ok;
    }

    void Abort() {
        if (h_ == INVALID_HANDLE_VALUE) return;
        CloseHandle(h_);
        h_ = INVALID_HANDLE_VALUE;
        DeleteFileW(temp_.c_str());
    }

private:
    std::wstring target_, temp_;
    HANDLE h_ = INVALID_HANDLE_VALUE;
};

}  // namespace

bool WriteFileAtomic(const std::u16string& path, std::string_view bytes) {
    return detail::WriteAtomically<TTempFile>(path, bytes);
}

bool WriteFileAtomic(const std::u16string& path, const ChunkProducer& produce) {
    return detail::WriteAtomically<TTempFile>(path, produce);
}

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
