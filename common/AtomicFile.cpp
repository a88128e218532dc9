// The atomic replace of a file, the same on every OS: a temporary file beside
// the target (links followed) that either takes the target's place whole,
// with the target's settings, or disappears. A file the caller may not write
// is never replaced, even where the folder would allow it.
#include <string>

#include "Platform.h"
#include "PlatformFile.h"

namespace platform {

namespace {

class TTempFile {
public:
    TTempFile() = default;
    TTempFile(const TTempFile&) = delete;
    TTempFile& operator=(const TTempFile&) = delete;
    ~TTempFile() { Abort(); }

    bool Create(const std::u16string& path) {
        try {
            if (!os::Examine(path, target_) || target_.folder || !target_.writable) return false;
            file_ = os::CreateTempBeside(target_, temp_);
        } catch (...) {
            return false;  // out of memory for a path: nothing created
        }
        if (file_ == os::kNoFile) return false;
        if (target_.exists && !os::KeepSettings(file_, target_)) {
            Abort();
            return false;
        }
        return true;
    }

    bool Write(std::string_view bytes) {
        if (file_ == os::kNoFile) return false;
        if (os::WriteAll(file_, bytes)) return true;
        Abort();
        return false;
    }

    bool Commit() {
        if (file_ == os::kNoFile) return false;
        const bool flushed = os::FlushAndClose(file_);
        file_ = os::kNoFile;
        if (flushed && os::Replace(temp_, target_)) return true;
        os::Remove(temp_);
        return false;
    }

    void Abort() {
        if (file_ == os::kNoFile) return;
        os::Close(file_);
        file_ = os::kNoFile;
        os::Remove(temp_);
    }

private:
    os::Target target_;
    std::u16string temp_;
    os::FileRef file_ = os::kNoFile;
};

}  // namespace

bool WriteFileAtomic(const std::u16string& path, std::string_view bytes) {
    TTempFile file;
    return file.Create(path) && file.Write(bytes) && file.Commit();
}

bool WriteFileAtomic(const std::u16string& path, const ChunkProducer& produce) {
    TTempFile file;
    if (!file.Create(path)) return false;
    try {
        std::string chunk;
        for (bool more = true; more;) {
            chunk.clear();
            more = produce(chunk);
            if (!file.Write(chunk)) return false;
        }
    } catch (...) {
        return false;  // the temporary file goes with file
    }
    return file.Commit();
}

WriteCheck CheckWritable(const std::u16string& path) {
    os::Target target;
    try {
        if (!os::Examine(path, target)) return WriteCheck::Ok;  // the write will say
    } catch (...) {
        return WriteCheck::Ok;
    }
    if (target.folder) return WriteCheck::Folder;
    return target.writable ? WriteCheck::Ok : WriteCheck::ReadOnly;
}

}  // namespace platform
