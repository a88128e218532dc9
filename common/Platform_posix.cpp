// The platform layer on POSIX systems. File names are UTF-8 bytes; the ANSI
// code page is CP932, whose double-byte codes are taken from iconv.
#include <dirent.h>
#include <fcntl.h>
#include <iconv.h>
#if defined(__GLIBC__)
#include <malloc.h>
#endif
#include <pthread.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <thread>

#include "Cp932.h"
#include "Platform.h"
#include "PlatformFile.h"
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

ReadStatus ReadTextPieces(const std::u16string& path, const TextSink& sink,
                          TextEncoding& encoding, Unmarked* looks) {
    encoding = TextEncoding::Ansi;
    if (looks) *looks = Unmarked::Ansi;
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
    const ReadStatus status = detail::ReadPieces(
        [fd](char* buf, std::size_t size) -> std::ptrdiff_t {
            for (;;) {
                const ssize_t n = ::read(fd, buf, size);
                if (n >= 0 || errno != EINTR) return n;
            }
        },
        sizeHint, sink, encoding, looks);
    ::close(fd);
    return status;
}

// ---- The calls under the atomic replace (AtomicFile.cpp).

namespace {

// The folder part of a path ("." when there is none).
std::string FolderOf(const std::string& path) {
    const auto slash = path.rfind('/');
    return slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
}

// Where a chain of symbolic links ends, also when its last link dangles (the
// file is then made where the link points). The path itself when it is no
// link; empty for a loop.
std::string FollowLinks(std::string path) {
    for (int hops = 0; hops < 40; ++hops) {
        struct stat st;
        if (::lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return path;
        std::string to(static_cast<std::size_t>(st.st_size > 0 ? st.st_size : 255) + 1, '\0');
        const ssize_t n = ::readlink(path.c_str(), to.data(), to.size());
        if (n < 0) return path;
        to.resize(static_cast<std::size_t>(n));
        path = !to.empty() && to[0] == '/' ? to : FolderOf(path) + "/" + to;
    }
    return {};
}

void SyncFolderOf(const std::string& path) {
    int fd = ::open(FolderOf(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);  // the rename itself on disk; best effort
    ::close(fd);
}

int Fd(os::FileRef file) { return static_cast<int>(file); }

}  // namespace

bool os::Examine(const std::u16string& path, Target& target) {
    const std::string followed = FollowLinks(NativePath(path));
    if (followed.empty()) return false;
    target = Target{};
    target.path = FromNativePath(followed);
    struct stat st;
    if (::stat(followed.c_str(), &st) != 0) return errno == ENOENT;  // made by the write
    target.exists = true;
    target.folder = S_ISDIR(st.st_mode);
    target.stream = !target.folder && !S_ISREG(st.st_mode);
    // Root may write anything; a file without a single write bit is still
    // one its user marked read-only, so root is refused it too.
    target.writable = ::faccessat(AT_FDCWD, followed.c_str(), W_OK, AT_EACCESS) == 0 &&
                      (st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) != 0;
    return true;
}

std::error_code os::LastError() { return {errno, std::generic_category()}; }

os::FileRef os::CreateNew(const std::u16string& path, bool exists) {
    // Only the owner may open it until it has the target's settings.
    return ::open(NativePath(path).c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC,
                  exists ? 0600 : 0666);
}

os::FileRef os::OpenStream(const Target& target) {
    for (;;) {
        const int fd = ::open(NativePath(target.path).c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC);
        if (fd >= 0 || errno != EINTR) return fd;
    }
}

unsigned long os::ProcessId() { return static_cast<unsigned long>(::getpid()); }

bool os::ProcessGone(unsigned long pid) {
    // EPERM: the number is taken by a process of another user.
    return pid > 0 && pid <= static_cast<unsigned long>(INT_MAX) &&
           ::kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH;
}

bool os::IsOwnLeftover(const std::u16string& path) {
    struct stat st;
    return ::lstat(NativePath(path).c_str(), &st) == 0 && S_ISREG(st.st_mode) &&
           st.st_uid == ::geteuid();
}

std::vector<std::u16string> os::FolderNames(const std::u16string& folder) {
    std::vector<std::u16string> names;
    DIR* dir = ::opendir(folder.empty() ? "." : NativePath(folder).c_str());
    if (dir == nullptr) return names;
    while (const dirent* e = ::readdir(dir)) names.push_back(FromNativePath(e->d_name));
    ::closedir(dir);
    return names;
}

bool os::WriteAll(FileRef file, std::string_view bytes) {
    const char* p = bytes.data();
    std::size_t left = bytes.size();
    while (left > 0) {
        ssize_t n = ::write(Fd(file), p, left);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        p += n;
        left -= static_cast<std::size_t>(n);
    }
    return true;
}

bool os::KeepSettings(FileRef file, const Target& target) {
    struct stat st;
    if (::stat(NativePath(target.path).c_str(), &st) != 0) return false;
    // Owner first: changing it clears the set-user and set-group bits. Only
    // root may give a file away; a member of the group may still keep that.
    if (::fchown(Fd(file), st.st_uid, st.st_gid) != 0)
        (void)!::fchown(Fd(file), static_cast<uid_t>(-1), st.st_gid);
    return ::fchmod(Fd(file), st.st_mode & 07777) == 0;
}

bool os::FlushAndClose(FileRef file) {
    const bool synced = ::fsync(Fd(file)) == 0;
    return (::close(Fd(file)) == 0) && synced;
}

bool os::Close(FileRef file) { return ::close(Fd(file)) == 0; }

bool os::Replace(const std::u16string& tempPath, const Target& target) {
    const std::string to = NativePath(target.path);
    if (::rename(NativePath(tempPath).c_str(), to.c_str()) != 0) return false;
    SyncFolderOf(to);
    return true;
}

void os::Remove(const std::u16string& path) { ::unlink(NativePath(path).c_str()); }

void os::WatchInterrupts(void (*end)(int signal)) {
    // A signal the caller ignores (nohup, a background job) stays ignored.
    sigset_t watched;
    sigemptyset(&watched);
    for (int sig : {SIGINT, SIGTERM, SIGHUP}) {
        struct sigaction now;
        if (::sigaction(sig, nullptr, &now) == 0 && now.sa_handler != SIG_IGN)
            sigaddset(&watched, sig);
    }
    // Blocked here, and so in every thread started later; only the watcher
    // takes them, in a thread where the end may lock and allocate.
    if (::pthread_sigmask(SIG_BLOCK, &watched, nullptr) != 0) return;
    std::thread([watched, end] {
        for (;;) {
            int sig = 0;
            if (::sigwait(&watched, &sig) == 0) end(sig);
        }
    }).detach();
}

void os::WriteAndExit(std::string_view text, int code) {
    for (std::size_t done = 0; done < text.size();) {
        const ssize_t n = ::write(STDERR_FILENO, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        done += static_cast<std::size_t>(n);
    }
    ::_exit(code);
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

void ReturnFreeMemory() {
#if defined(__GLIBC__)
    (void)malloc_trim(0);
#endif
}

}  // namespace platform
