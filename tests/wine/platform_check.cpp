// Checks that the native and the Windows build read and write code page 932
// alike. Built twice by platform_check.sh (g++ and MinGW, each against its own
// jwcommon) and run natively and under Wine:
//
//   platform_check OUT
//
// writes to OUT everything that must be the same on both builds: every
// double-byte code and what it decodes to, and the bytes written for every
// BMP character and a few surrogate cases, in CP932 and UTF-8. On Windows it
// also compares our encoder with the system's (WideCharToMultiByte with
// WC_NO_BEST_FIT_CHARS, keeping only what reads back as the same character)
// and exercises the file routines. Exit status 0 when every check passed.
#include <cstdio>
#include <string>
#include <vector>

#include "Platform.h"

#ifdef _WIN32
#include <windows.h>
#endif

namespace {

int failures = 0;

void Check(bool ok, const char* what) {
    if (!ok) {
        std::printf("FAILED: %s\n", what);
        ++failures;
    }
}

std::string Hex(std::string_view bytes) {
    std::string s;
    char buf[4];
    for (unsigned char b : bytes) {
        std::snprintf(buf, sizeof buf, "%02X", b);
        s += buf;
    }
    return s;
}

void WriteShared(const char* path) {
    FILE* f = std::fopen(path, "wb");
    if (!f) {
        Check(false, "cannot write the output file");
        return;
    }
    int valid = 0;
    for (unsigned lead = 0x80; lead <= 0xFF; ++lead) {
        for (unsigned trail = 0; trail <= 0xFF; ++trail) {
            const char bytes[2] = {static_cast<char>(lead), static_cast<char>(trail)};
            std::u16string text;
            if (!platform::DecodeAnsi(std::string_view(bytes, 2), text)) continue;
            std::string units;
            for (char16_t c : text) units += " " + Hex(std::string{static_cast<char>(c >> 8), static_cast<char>(c)});
            std::fprintf(f, "D %02X%02X%s\n", lead, trail, units.c_str());
            if (text.size() == 1) ++valid;
        }
    }
    std::printf("double-byte codes decoded: %d\n", valid);
    std::vector<std::u16string> lines;
    for (unsigned c = 1; c <= 0xFFFF; ++c) lines.emplace_back(1, static_cast<char16_t>(c));
    lines.push_back(u"\U0001F600\U00020B9F|\xD800|\xDFFF|\xDC00\xD800|");
    const std::string ansi = platform::EncodeLines(lines, lines.size(), false);
    const std::string utf8 = platform::EncodeLines(lines, lines.size(), true);
    std::fprintf(f, "A %s\nU %s\n", Hex(ansi).c_str(), Hex(utf8).c_str());
    std::fclose(f);
}

#ifdef _WIN32
void CheckAgainstSystem() {
    std::printf("ANSI code page %u\n", GetACP());
    if (GetACP() != 932) {
        Check(false, "the ANSI code page is not 932 (run Wine with LANG=ja_JP.UTF-8)");
        return;
    }
    int diff = 0;
    for (unsigned c = 0x80; c <= 0xFFFF; ++c) {
        if (c >= 0xD800 && c <= 0xDFFF) continue;
        const wchar_t w = static_cast<wchar_t>(c);
        char buf[8];
        BOOL used = FALSE;
        const int n = WideCharToMultiByte(932, WC_NO_BEST_FIT_CHARS, &w, 1, buf, sizeof buf, nullptr, &used);
        std::string sys = n <= 0 || used ? "?" : std::string(buf, static_cast<std::size_t>(n));
        wchar_t back[4];
        if (sys != "?" && (MultiByteToWideChar(932, MB_ERR_INVALID_CHARS, sys.data(),
                                               static_cast<int>(sys.size()), back, 4) != 1 ||
                           back[0] != w))
            sys = "?";  // written, but does not read back as itself
        std::string ours;
        platform::AppendAnsi(ours, std::u16string(1, static_cast<char16_t>(c)));
        // Bytes 80 (U+0080) and A0, FD-FF (U+F8F0..U+F8F3) are no characters
        // for us, so that both builds read files alike.
        const bool refused = c == 0x80 || (c >= 0xF8F0 && c <= 0xF8F3);
        if (ours != sys && !(refused && ours == "?")) {
            if (diff++ < 20)
                std::printf("U+%04X: system %s, ours %s\n", c, Hex(sys).c_str(), Hex(ours).c_str());
        }
    }
    Check(diff == 0, "encoder differs from the system's");

    const std::u16string dir = u"platform_check_dir";
    CreateDirectoryW(L"platform_check_dir", nullptr);
    CreateDirectoryW(L"platform_check_dir\\folder", nullptr);
    const std::u16string file = dir + u"\\JWC_TEMP.TXT";
    Check(platform::WriteFileAtomic(file, platform::EncodeLines({u"hq", u"\u3042\u00A5"}, 2, false)),
          "atomic write");
    std::u16string text;
    platform::TextEncoding enc;
    Check(platform::ReadTextFile(file, text, enc) == platform::ReadStatus::Ok &&
              enc == platform::TextEncoding::Ansi && text == u"hq\r\n\u3042?\r\n",
          "read back");
    HANDLE h = CreateFileW(L"platform_check_dir\\JWC_TEMP.TXT", GENERIC_WRITE,
                           FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0, nullptr);
    Check(platform::ReadTextFile(file, text, enc) == platform::ReadStatus::Unreadable,
          "read while another writer holds the file");
    CloseHandle(h);
    Check(!platform::WriteFileAtomic(dir + u"\\folder", "x"), "write over a folder fails");
    Check(!platform::WriteFileAtomic(dir + u"\\none\\x.txt", "x"), "write into a missing folder fails");
    Check(platform::ReadTextFile(file, text, enc) == platform::ReadStatus::Ok && text == u"hq\r\n\u3042?\r\n",
          "failed writes leave the file");
    Check(platform::ReadTextFile(dir + u"\\folder", text, enc) == platform::ReadStatus::Missing,
          "a folder reads as missing");
    Check(platform::IsExistingFile(file) && !platform::IsExistingFile(dir + u"\\folder"),
          "existence");
    int entries = 0;
    WIN32_FIND_DATAW fd;
    HANDLE fh = FindFirstFileW(L"platform_check_dir\\*", &fd);
    if (fh != INVALID_HANDLE_VALUE) {
        do ++entries;
        while (FindNextFileW(fh, &fd));
        FindClose(fh);
    }
    Check(entries == 4, "no temporary file left (., .., the file, the folder)");
    // The replace keeps what was set on the file (ReplaceFileW), and refuses
    // a file with the read-only attribute.
    const wchar_t* wfile = L"platform_check_dir\\JWC_TEMP.TXT";
    SetFileAttributesW(wfile, FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_ARCHIVE);
    const bool hidden = (GetFileAttributesW(wfile) & FILE_ATTRIBUTE_HIDDEN) != 0;
    Check(platform::WriteFileAtomic(file, "hd\r\n"), "replace a hidden file");
    if (hidden)
        Check((GetFileAttributesW(wfile) & FILE_ATTRIBUTE_HIDDEN) != 0, "the replace keeps the attributes");
    else
        std::printf("skipped: this file system keeps no hidden attribute\n");
    SetFileAttributesW(wfile, FILE_ATTRIBUTE_READONLY);
    Check(platform::CheckWritable(file) == platform::WriteCheck::ReadOnly, "read-only attribute seen");
    Check(!platform::WriteFileAtomic(file, "hq\r\n"), "a read-only file is refused");
    Check(platform::ReadTextFile(file, text, enc) == platform::ReadStatus::Ok && text == u"hd\r\n",
          "the read-only file is left as it was");
    SetFileAttributesW(wfile, FILE_ATTRIBUTE_NORMAL);
    Check(platform::CheckWritable(file) == platform::WriteCheck::Ok &&
              platform::CheckWritable(dir + u"\\folder") == platform::WriteCheck::Folder,
          "writable file and folder told apart");
    Check(platform::RemoveFile(file) && !platform::RemoveFile(file), "remove");
    RemoveDirectoryW(L"platform_check_dir\\folder");
    RemoveDirectoryW(L"platform_check_dir");
    Check(platform::IsExistingFile(platform::ExecutablePath()), "executable path");
}
#endif

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: platform_check OUT\n");
        return 2;
    }
    WriteShared(argv[1]);
#ifdef _WIN32
    CheckAgainstSystem();
#endif
    std::printf(failures == 0 ? "all checks passed\n" : "%d checks failed\n", failures);
    return failures == 0 ? 0 : 1;
}
