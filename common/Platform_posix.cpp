// The platform layer on POSIX systems. File names are UTF-8 bytes; the ANSI
// code page is CP932, whose double-byte codes are taken from iconv.
#include <fcntl.h>
#include <iconv.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <ctime>

#include "Cp932.h"
#include "Platform.h"
#include "PlatformText.h"

namespace cp932 {

Table BuildSystemTable() {
    iconv_t cd = iconv_open("UTF-16LE", "CP932");
    if (cd == reinterpret_cast<iconv_t>(-1))
        return BuildTable([](unsigned char, unsigned char, char16_t*) { return -1; });
    Table t = BuildTable([cd](unsigned char lead, unsigned char trail, char16_t* out) {
        char in[2] = {static_cast<char>(lead), static_cast<char>(trail)};
        unsigned char buf[8];
        char* ip = in;
        std::size_t il = 2;
        char* op = reinterpret_cast<char*>(buf);
        std::size_t ol = sizeof buf;
        iconv(cd, nullptr, nullptr, nullptr, nullptr);
        if (iconv(cd, &ip, &il, &op, &ol) == static_cast<std::size_t>(-1) || il != 0)
            return -1;
        const int units = static_cast<int>((sizeof buf - ol) / 2);
        for (int k = 0; k < units; ++k)
            out[k] = static_cast<char16_t>(buf[2 * k] | buf[2 * k + 1] << 8);
        return units;
    });
    iconv_close(cd);
    return t;
}

}  // namespace cp932

namespace platform {

namespace {

std::string NativePath(const std::u16string& path) {
    std::string s;
    AppendUtf8(s, path);
    return s;
}

std::u16string FromNativePath(const std::string& s) {
    std::u16string out;
    if (detail::AppendFromUtf8(s, out)) return out;
    // Not UTF-8: keep the bytes as Latin-1 rather than lose the name.
    out.assign(s.begin(), s.end());
    for (auto& c : out) c = static_cast<char16_t>(static_cast<unsigned char>(c));
    return out;
}

bool WriteAll(int fd, std::string_view bytes) {
    const char* p = bytes.data();
    std::size_t left = bytes.size();
    while (left > 0) {
        ssize_t n = ::write(fd, p, left);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        p += n;
        left -= static_cast<std::size_t>(n);
    }
    return true;
}

// The target's path with its name cut short, so that the temporary name
// stays within the file system's limit for names.
std::string TempStem(const std::string& target) {
    const auto slash = target.rfind('/');
    const std::size_t nameStart = slash == std::string::npos ? 0 : slash + 1;
    return target.substr(0, std::min(target.size(), nameStart + 64));
}

// Creates a new file beside target with a name no other process holds.
int CreateTempBeside(const std::string& target, std::string& tempPath) {
    static std::atomic<unsigned> counter{0};
    const unsigned long salt = static_cast<unsigned long>(std::time(nullptr));
    for (int attempt = 0; attempt < 100; ++attempt) {
        char suffix[64];
        std::snprintf(suffix, sizeof suffix, ".%ld.%lx.%u.tmp", static_cast<long>(::getpid()),
                      salt, counter.fetch_add(1));
        tempPath = TempStem(target) + suffix;
        int fd = ::open(tempPath.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0 || errno != EEXIST) return fd;
    }
    return -1;
}

void SyncFolderOf(const std::string& path) {
    const auto slash = path.rfind('/');
    const std::string folder = slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
    int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);  // the rename itself on disk; best effort
    ::close(fd);
}

}  // namespace

bool detail::AppendFromAnsi(std::string_view bytes, std::u16string& out) {
    return cp932::AppendDecoded(cp932::SystemTable(), bytes, out);
}

bool DecodeAnsi(std::string_view bytes, std::u16string& out) {
    out.clear();
    return detail::AppendFromAnsi(bytes, out);
}

void AppendAnsi(std::string& out, std::u16string_view s) {
    cp932::Encode(cp932::SystemTable(), out, s);
}

ReadStatus ReadTextFile(const std::u16string& path, std::u16string& text,
                        TextEncoding& encoding) {
    text.clear();
    encoding = TextEncoding::Ansi;
    const std::string name = NativePath(path);
    int fd = ::open(name.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        struct stat st;
        if (errno == ENOENT || errno == ENOTDIR || ::stat(name.c_str(), &st) != 0)
            return ReadStatus::Missing;
        return S_ISDIR(st.st_mode) ? ReadStatus::Missing : ReadStatus::Unreadable;
    }
    struct stat st;
    if (::fstat(fd, &st) != 0) {
        ::close(fd);
        return ReadStatus::Unreadable;
    }
    if (S_ISDIR(st.st_mode)) {
        ::close(fd);
        return ReadStatus::Missing;
    }
    const std::size_t sizeHint = S_ISREG(st.st_mode) && st.st_size > 0
                                     ? static_cast<std::size_t>(st.st_size)
                                     : 0;
    const ReadStatus status = detail::ReadAndDecode(
        [fd](char* buf, std::size_t size) -> std::ptrdiff_t {
            for (;;) {
                const ssize_t n = ::read(fd, buf, size);
                if (n >= 0 || errno != EINTR) return n;
            }
        },
        sizeHint, text, encoding);
    ::close(fd);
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
            target_ = NativePath(path);
            fd_ = CreateTempBeside(target_, temp_);
        } catch (...) {
            return false;  // out of memory for a path: nothing created
        }
        return fd_ >= 0;
    }

    bool Write(std::string_view bytes) {
        if (fd_ < 0) return false;
        if (WriteAll(fd_, bytes)) return true;
        Abort();
        return false;
    }

    bool Commit() {
        if (fd_ < 0) return false;
        bool ok = ::fsync(fd_) == 0;
        ok = (::close(fd_) == 0) && ok;
        fd_ = -1;
        if (ok) ok = ::rename(temp_.c_str(), target_.c_str()) == 0;
        if (!ok) {
            ::unlink(temp_.c_str());
            return false;
        }
        SyncFolderOf(target_);
        return true;
    }

    void Abort() {
        if (fd_ < 0) return;
        ::close(fd_);
        fd_ = -1;
        ::unlink(temp_.c_str());
    }

private:
    std::string target_, temp_;
    int fd_ = -1;
};

}  // namespace

bool WriteFileAtomic(const std::u16string& path, std::string_view bytes) {
    return detail::WriteAtomically<TTempFile>(path, bytes);
}

bool WriteFileAtomic(const std::u16string& path, const ChunkProducer& produce) {
    return detail::WriteAtomically<TTempFile>(path, produce);
}

bool IsExistingFile(const std::u16string& path) {
    try {
        struct stat st;
        return ::stat(NativePath(path).c_str(), &st) == 0 && !S_ISDIR(st.st_mode);
    } catch (...) {
        return false;
    }
}

bool RemoveFile(const std::u16string& path) {
    try {
        return ::unlink(NativePath(path).c_str()) == 0;
    } catch (...) {
        return false;
    }
}

std::u16string ExecutablePath() {
    std::string buf(256, '\0');
    for (;;) {
        ssize_t n = ::readlink("/proc/self/exe", buf.data(), buf.size());
        if (n < 0) return {};
        if (static_cast<std::size_t>(n) < buf.size()) {
            buf.resize(static_cast<std::size_t>(n));
            return FromNativePath(buf);
        }
        buf.resize(buf.size() * 2);
    }
}

bool EscapeKeyDown() { return false; }

}  // namespace platform
