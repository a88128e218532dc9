// The atomic replace of a file, the same on every OS: a temporary file beside
// the target (links followed) that either takes the target's place whole,
// with the target's settings, or disappears, also when the program is
// interrupted. A file the caller may not write is never replaced, even where
// the folder would allow it. A device or a FIFO is written into as it is.
#include <algorithm>
#include <atomic>
#include <chrono>
#include <mutex>
#include <string>
#include <vector>

#include "Platform.h"
#include "PlatformFile.h"

namespace platform {

namespace {

constexpr std::u16string_view kTag = u".jwcut-";
constexpr std::u16string_view kTempEnd = u".tmp";

// Where the name begins in a path.
std::size_t NameStart(const std::u16string& path) {
#ifdef _WIN32
    const auto sep = path.find_last_of(u"\\/:");
#else
    const auto sep = path.rfind(u'/');
#endif
    return sep == std::u16string::npos ? 0 : sep + 1;
}

// The target's path with its name cut short, so that the temporary name
// stays within the file system's limit for names.
std::u16string TempStem(const std::u16string& target) {
    return target.substr(0, std::min(target.size(), NameStart(target) + 64));
}

std::u16string Number(unsigned long long v, int base) {
    std::u16string s;
    do {
        s.insert(s.begin(), u"0123456789abcdef"[v % static_cast<unsigned>(base)]);
        v /= static_cast<unsigned>(base);
    } while (v != 0);
    return s;
}

// The process of a temporary name "<stem>.jwcut-<pid>-<salt>-<n>.tmp"; 0
// when name is not one for this stem.
unsigned long TempOwner(std::u16string_view name, std::u16string_view stemName) {
    if (name.size() <= stemName.size() + kTag.size() + kTempEnd.size() ||
        name.substr(0, stemName.size()) != stemName ||
        name.substr(stemName.size(), kTag.size()) != kTag ||
        name.substr(name.size() - kTempEnd.size()) != kTempEnd)
        return 0;
    const std::u16string_view mid =
        name.substr(stemName.size() + kTag.size(),
                    name.size() - stemName.size() - kTag.size() - kTempEnd.size());
    // <pid> in decimal, then two more fields in hexadecimal and decimal.
    unsigned long pid = 0;
    std::size_t i = 0, dashes = 0;
    for (; i < mid.size() && mid[i] >= u'0' && mid[i] <= u'9' && i < 10; ++i)
        pid = pid * 10 + static_cast<unsigned long>(mid[i] - u'0');
    if (i == 0 || i == mid.size() || mid[i] != u'-') return 0;
    for (; i < mid.size(); ++i) {
        const char16_t c = mid[i];
        if (c == u'-') {
            if (++dashes > 2 || mid[i - 1] == u'-') return 0;
        } else if (!((c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f'))) {
            return 0;
        }
    }
    return dashes == 2 && mid.back() != u'-' ? pid : 0;
}

// Removes what killed runs left beside the target: temporary files for the
// same name whose process has ended. Best effort; never fails a write.
void RemoveLeftovers(const std::u16string& target) {
    try {
        const std::u16string stem = TempStem(target);
        const std::size_t at = NameStart(stem);
        const std::u16string folder = stem.substr(0, at), stemName = stem.substr(at);
        const unsigned long me = os::ProcessId();
        for (const std::u16string& name : os::FolderNames(folder)) {
            const unsigned long pid = TempOwner(name, stemName);
            if (pid == 0 || pid == me || !os::ProcessGone(pid)) continue;
            const std::u16string path = folder + name;
            if (os::IsOwnLeftover(path)) os::Remove(path);
        }
    } catch (...) {
    }
}

// What an interrupt has to clean up and say. Writes take the lock around
// the steps an interrupt must not fall between: making the temporary file
// and noting it; putting it in place (or removing it) and forgetting it.
struct TInterruptState {
    std::mutex lock;
    std::vector<std::u16string> temps;  // being written
    bool placed = false;                // a file was put in place since the lines were set
    std::string kept = "interrupted\n", written = "interrupted\n";
};

TInterruptState& Interrupts() {
    static TInterruptState* state = new TInterruptState;  // outlives every thread
    return *state;
}

void Forget(TInterruptState& s, const std::u16string& temp) {
    auto it = std::find(s.temps.begin(), s.temps.end(), temp);
    if (it != s.temps.end()) s.temps.erase(it);
}

[[noreturn]] void EndInterrupted(int signal) {
    TInterruptState& s = Interrupts();
    s.lock.lock();  // kept: no write gets past this point any more
    for (const std::u16string& temp : s.temps) os::Remove(temp);
    os::WriteAndExit(s.placed ? s.written : s.kept, 128 + signal);
}

class TOutFile {
public:
    TOutFile() = default;
    TOutFile(const TOutFile&) = delete;
    TOutFile& operator=(const TOutFile&) = delete;
    ~TOutFile() { Abort(); }

    bool Create(const std::u16string& path) {
        try {
            if (!os::Examine(path, target_)) return Failed(os::LastError());
            if (target_.folder) return Failed(std::make_error_code(std::errc::is_a_directory));
            if (!target_.writable) return Failed(std::make_error_code(std::errc::permission_denied));
            if (target_.stream) {
                file_ = os::OpenStream(target_);
                return file_ != os::kNoFile || Failed(os::LastError());
            }
            RemoveLeftovers(target_.path);
            return CreateTemp();
        } catch (...) {
            return Failed(std::make_error_code(std::errc::not_enough_memory));
        }
    }

    bool Write(std::string_view bytes) {
        if (file_ == os::kNoFile) return false;
        if (os::WriteAll(file_, bytes)) return true;
        Failed(os::LastError());
        Abort();
        return false;
    }

    bool Commit() {
        if (file_ == os::kNoFile) return false;
        const os::FileRef file = file_;
        file_ = os::kNoFile;
        TInterruptState& s = Interrupts();
        if (target_.stream) {
            const bool closed = os::Close(file);
            if (!closed) return Failed(os::LastError());
            std::lock_guard<std::mutex> hold(s.lock);
            s.placed = true;
            return true;
        }
        bool done = os::FlushAndClose(file);
        if (!done) Failed(os::LastError());
        std::lock_guard<std::mutex> hold(s.lock);
        if (done) {
            done = os::Replace(temp_, target_);
            if (!done) Failed(os::LastError());
        }
        if (!done) os::Remove(temp_);
        Forget(s, temp_);
        s.placed = s.placed || done;
        return done;
    }

    void Abort() {
        if (file_ == os::kNoFile) return;
        os::Close(file_);
        file_ = os::kNoFile;
        if (target_.stream) return;  // what went into it is gone
        TInterruptState& s = Interrupts();
        std::lock_guard<std::mutex> hold(s.lock);
        os::Remove(temp_);
        Forget(s, temp_);
    }

    std::error_code Error() const { return error_; }

private:
    bool CreateTemp() {
        static std::atomic<unsigned> counter{0};
        const std::u16string stem = TempStem(target_.path) + std::u16string(kTag) +
                                    Number(os::ProcessId(), 10) + u"-";
        const auto salt = static_cast<unsigned long long>(
            std::chrono::system_clock::now().time_since_epoch().count() & 0xFFFFFFFF);
        TInterruptState& s = Interrupts();
        for (int attempt = 0; attempt < 100; ++attempt) {
            std::u16string temp = stem + Number(salt, 16) + u"-" +
                                  Number(counter.fetch_add(1), 10) + std::u16string(kTempEnd);
            std::lock_guard<std::mutex> hold(s.lock);
            file_ = os::CreateNew(temp, target_.exists);
            if (file_ != os::kNoFile) {
                s.temps.push_back(temp);
                temp_ = std::move(temp);
                break;
            }
            const std::error_code why = os::LastError();
            if (why != std::errc::file_exists) return Failed(why);
        }
        if (file_ == os::kNoFile) return Failed(std::make_error_code(std::errc::file_exists));
        if (target_.exists && !os::KeepSettings(file_, target_)) {
            Failed(os::LastError());
            Abort();
            return false;
        }
        return true;
    }

    // Keeps the first reason; always false.
    bool Failed(std::error_code why) {
        if (!error_) error_ = why ? why : std::make_error_code(std::errc::io_error);
        return false;
    }

    os::Target target_;
    std::u16string temp_;
    os::FileRef file_ = os::kNoFile;
    std::error_code error_;
};

bool Report(const TOutFile& file, bool ok, std::error_code* why) {
    if (why) *why = ok ? std::error_code() : file.Error();
    return ok;
}

}  // namespace

bool WriteFileAtomic(const std::u16string& path, std::string_view bytes, std::error_code* why) {
    TOutFile file;
    const bool ok = file.Create(path) && file.Write(bytes) && file.Commit();
    return Report(file, ok, why);
}

bool WriteFileAtomic(const std::u16string& path, const ChunkProducer& produce,
                     std::error_code* why) {
    TOutFile file;
    bool ok = file.Create(path);
    try {
        std::string chunk;
        for (bool more = ok; more;) {
            chunk.clear();
            more = produce(chunk);
            if (!file.Write(chunk)) ok = more = false;
        }
    } catch (...) {
        // The producer ran out of room; the temporary file goes with file.
        if (why) *why = std::make_error_code(std::errc::not_enough_memory);
        return false;
    }
    ok = ok && file.Commit();
    return Report(file, ok, why);
}

WriteCheck CheckWritable(const std::u16string& path) {
    os::Target target;
    try {
        if (!os::Examine(path, target)) return WriteCheck::Ok;  // the write will say
    } catch (...) {
        return WriteCheck::Ok;
    }
    if (target.folder) return WriteCheck::Folder;
    if (!target.writable) return WriteCheck::ReadOnly;
    return target.stream ? WriteCheck::Stream : WriteCheck::Ok;
}

void EndOnInterrupt() {
    Interrupts();
    os::WatchInterrupts(&EndInterrupted);
}

void SetInterruptLines(std::string kept, std::string written) {
    TInterruptState& s = Interrupts();
    std::lock_guard<std::mutex> hold(s.lock);
    s.kept = std::move(kept);
    s.written = std::move(written);
    s.placed = false;
}

}  // namespace platform
