// A buffered file on the Linux file system, opened by its DOS path: the
// byte layer under the streams of the local file binding. One buffer serves
// reading and writing in turn, so that a stream never makes a system call
// per byte.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "dos/DosPath.h"
#include "dos/PageBuffer.h"

namespace qv {

// How a file is opened (the access part of a C fopen mode).
struct FileAccess {
    bool read = false;
    bool write = false;
    bool append = false;    // every write goes to the end of the file
    bool create = false;    // a missing file is made
    bool truncate = false;  // an existing file is emptied
    bool exclusive =
        false;  // the file is made new: nothing, not even a link, may stand at its name
};

enum class FilePosition { kStart, kCurrent, kEnd };

class DosFile {
  public:
    static constexpr std::size_t kBufferSize = 64 * 1024;

    // Opens the file that dosPath names (resolved as a DOS path; the last
    // component may be new when access.create is set, and is taken as
    // spelled when access.exclusive makes the file new). Null when the path
    // cannot be resolved, the file cannot be opened (the open never waits for
    // the other end of a FIFO), it is a directory, it is to be read and is no
    // regular file (a FIFO, a device), or it is to be written and carries the
    // read-only attribute (as DOS refuses it, whoever runs the program).
    static std::unique_ptr<DosFile> open(const std::string& dosPath, const FileAccess& access);
    // How open resolves the last component of a path for access.
    static LastComponent lastComponentFor(const FileAccess& access);
    // The same as open for a path already resolved (a Linux path).
    static std::unique_ptr<DosFile> openResolved(const std::string& linuxPath,
                                                 const FileAccess& access);
    // The same for name (a single component, found ignoring case unless the
    // file is made new) in the directory open on directoryFd.
    static std::unique_ptr<DosFile> openAt(int directoryFd, const std::string& name,
                                           const FileAccess& access);

    ~DosFile();
    DosFile(const DosFile&) = delete;
    DosFile& operator=(const DosFile&) = delete;

    // Reads up to size bytes; returns how many were read.
    std::size_t read(void* buffer, std::size_t size);
    // The next byte (0 to 255) without consuming it, or -1 at the end of the
    // file or on an error.
    int peekByte();
    // The next byte (0 to 255), or -1 at the end of the file or on an error.
    int getByte() {
        if (readBegin_ < readEnd_) {
            return buffer_[readBegin_++];
        }
        const int next = peekByte();
        if (next >= 0) {
            ++readBegin_;
        }
        return next;
    }
    // The bytes read ahead and not yet consumed, in place, without reading
    // the file; size becomes how many (0 when none are buffered). They stay
    // valid until the next other call.
    const std::uint8_t* buffered(std::size_t& size) const {
        size = readEnd_ - readBegin_;
        return buffer_.data() + readBegin_;
    }
    // Consumes count of the bytes that buffered() gave.
    void consume(std::size_t count) { readBegin_ += count; }
    // Writes size bytes; returns how many were taken (all, unless an
    // earlier flush failed).
    std::size_t write(const void* buffer, std::size_t size);
    // Writes out buffered bytes; 0, or -1 when a write failed.
    int flush();
    // Moves to offset from the given place; 0, or -1 when the position would
    // be negative or the buffered writes cannot be written out.
    int seek(std::int64_t offset, FilePosition from);
    // The position, or -1.
    std::int64_t tell();
    // Flushes and closes; 0, or -1 when the flush or the close failed, or an
    // earlier write was lost. Further calls return 0.
    int close();

    bool atEnd() const { return atEnd_; }
    bool failed() const { return failed_; }
    // Clears the end-of-file mark (a seek does the same).
    void clearEnd() { atEnd_ = false; }

  private:
    DosFile(int descriptor, bool append);
    static std::unique_ptr<DosFile> openEntry(int directoryFd, const std::string& name,
                                              const FileAccess& access);

    std::size_t readOnce(std::uint8_t* into, std::size_t size);
    bool fill();
    bool dropReadAhead();
    bool writeAll(const std::uint8_t* data, std::size_t size);

    int descriptor_;
    bool append_;
    PageBuffer buffer_;
    std::size_t readBegin_ = 0;  // unread bytes are buffer_[readBegin_, readEnd_)
    std::size_t readEnd_ = 0;
    std::size_t pending_ = 0;  // bytes waiting to be written: buffer_[0, pending_)
    bool atEnd_ = false;
    bool failed_ = false;
    bool writeLost_ = false;
};

}  // namespace qv
