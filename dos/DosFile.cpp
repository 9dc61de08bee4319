/*
 * Opens files by directory descriptor and name, and moves their bytes through one buffer that
 * holds either bytes read ahead or bytes waiting to be written. The public openers differ in how
 * they find the name and meet in openEntry, which builds an object only around a descriptor that
 * has proved usable. Before the file is read or its position taken, pending writes go out; before
 * a write, the read-ahead is given back. Failures leave marks that outlast the call, and close
 * reports a lost write even when its own flush succeeds.
 */
#include "dos/DosFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "dos/DosAttributes.h"
#include "dos/DosPath.h"

namespace qv {
namespace {

// O_NONBLOCK keeps the open of a FIFO from waiting for its other end; it is
// cleared again once the file has proved usable.
int openFlags(const FileAccess& access) {
    int flags = O_CLOEXEC | O_NONBLOCK;
    if (access.read && access.write) {
        flags |= O_RDWR;
    } else if (access.write) {
        flags |= O_WRONLY;
    } else {
        flags |= O_RDONLY;
    }
    if (access.append) {
        flags |= O_APPEND;
    }
    if (access.create) {
        flags |= O_CREAT;
    }
    if (access.truncate) {
        flags |= O_TRUNC;
    }
    if (access.exclusive) {
        // O_EXCL has a defined effect only together with O_CREAT, so exclusive sets both, whether
        // or not access.create is set.
        flags |= O_CREAT | O_EXCL | O_NOFOLLOW;
    }
    return flags;
}

// Reads take regular files only: a FIFO or a device could make them wait for
// ever or never end. Writing, only a directory is refused (a FIFO without a
// reader has already failed the non-blocking open). 0 for a usable file,
// else the errno that tells why not (EISDIR, EINVAL for another kind).
int unusableReason(int descriptor, const FileAccess& access) {
    struct stat status;
    if (::fstat(descriptor, &status) != 0) {
        return errno;
    }
    // An open for reading alone succeeds on a directory, so the refusal has to be made here.
    if (S_ISDIR(status.st_mode)) {
        return EISDIR;
    }
    // Read-write access counts as reading: a terminal opened for both gives EINVAL, opened for
    // writing alone 0.
    return access.read && !S_ISREG(status.st_mode) ? EINVAL : 0;
}

// F_SETFL replaces the whole set of status flags, so the present ones are fetched first; otherwise
// O_APPEND would be lost with O_NONBLOCK.
bool makeBlocking(int descriptor) {
    const int flags = ::fcntl(descriptor, F_GETFL);
    return flags >= 0 && ::fcntl(descriptor, F_SETFL, flags & ~O_NONBLOCK) == 0;
}

}  // namespace

LastComponent DosFile::lastComponentFor(const FileAccess& access) {
    return access.exclusive ? LastComponent::kNew
           : access.create  ? LastComponent::kMayBeNew
                            : LastComponent::kMustExist;
}

std::unique_ptr<DosFile> DosFile::open(const std::string& dosPath, const FileAccess& access) {
    std::optional<std::string> linuxPath = resolveDosPath(dosPath, lastComponentFor(access));
    if (!linuxPath) {
        return nullptr;
    }
    return openEntry(AT_FDCWD, *linuxPath, access);
}

std::unique_ptr<DosFile> DosFile::openResolved(const std::string& linuxPath,
                                               const FileAccess& access) {
    return openEntry(AT_FDCWD, linuxPath, access);
}

std::unique_ptr<DosFile> DosFile::openAt(int directoryFd, const std::string& name,
                                         const FileAccess& access) {
    // A file made new takes its name as spelled, as DosFile::open does.
    if (access.exclusive) {
        return openEntry(directoryFd, name, access);
    }
    // With create set, an entry that differs only in case is preferred to a new file: "LOG.TXT"
    // opens an existing "log.txt" instead of making a second file beside it.
    std::optional<std::string> entry = findEntryIgnoringCase(directoryFd, name);
    if (!entry && !access.create) {
        return nullptr;
    }
    return openEntry(directoryFd, entry.value_or(name), access);
}

std::unique_ptr<DosFile> DosFile::openEntry(int directoryFd, const std::string& name,
                                            const FileAccess& access) {
    // Tested before the open, because O_TRUNC would empty the file before it could be refused.
    if (access.write && isReadOnlyEntry(directoryFd, name)) {
        errno = EACCES;
        return nullptr;
    }
    int descriptor;
    do {
        descriptor = ::openat(directoryFd, name.c_str(), openFlags(access), 0666);
    } while (descriptor < 0 && errno == EINTR);
    if (descriptor < 0) {
        return nullptr;
    }
    int reason = unusableReason(descriptor, access);
    if (reason == 0 && !makeBlocking(descriptor)) {
        reason = errno;
    }
    if (reason != 0) {
        ::close(descriptor);
        // close may change errno, so the saved reason is stored after it, for the caller to read.
        errno = reason;
        return nullptr;
    }
    return std::unique_ptr<DosFile>(new DosFile(descriptor, access.append));
}

DosFile::DosFile(int descriptor, bool append)
    : descriptor_(descriptor), append_(append), buffer_(kBufferSize) {}

// The result of close is dropped here; a caller that must know whether its writes arrived calls
// close itself first.
DosFile::~DosFile() {
    close();
}

// Makes one successful read, which may be short. 0 stands for both the end and an error; atEnd_ or
// failed_ tells which. A read broken off by a signal is repeated.
std::size_t DosFile::readOnce(std::uint8_t* into, std::size_t size) {
    for (;;) {
        const ssize_t got = ::read(descriptor_, into, size);
        if (got > 0) {
            return std::size_t(got);
        }
        if (got == 0) {
            atEnd_ = true;
            return 0;
        }
        if (errno != EINTR) {
            failed_ = true;
            return 0;
        }
    }
}

// Overwrites the buffer from its start, so callers come here only with no unread bytes left and
// pending writes flushed. After an end or an error the unread range is empty.
bool DosFile::fill() {
    readBegin_ = 0;
    readEnd_ = readOnce(buffer_.data(), buffer_.size());
    return readEnd_ > 0;
}

int DosFile::peekByte() {
    if (readBegin_ < readEnd_) {
        return buffer_[readBegin_];
    }
    if (descriptor_ < 0 || flush() != 0 || !fill()) {
        return -1;
    }
    return buffer_[readBegin_];
}

// Whatever the buffer holds goes first; a request at least as large as the
// buffer is then read straight into the caller's memory.
std::size_t DosFile::read(void* buffer, std::size_t size) {
    auto* out = static_cast<std::uint8_t*>(buffer);
    if (size == 0 || descriptor_ < 0 || flush() != 0) {
        return 0;
    }
    std::size_t done = 0;
    while (done < size) {
        if (readBegin_ == readEnd_) {
            // With a buffer of 65536 bytes, 10 of them unread, a request for 100000 copies the 10,
            // then reads up to 99990 directly. If that read returns 65536, the remaining 34454 go
            // through fill.
            if (size - done >= buffer_.size()) {
                const std::size_t got = readOnce(out + done, size - done);
                if (got == 0) {
                    break;
                }
                done += got;
                continue;
            }
            if (!fill()) {
                break;
            }
        }
        const std::size_t take = std::min(size - done, readEnd_ - readBegin_);
        std::memcpy(out + done, buffer_.data() + readBegin_, take);
        readBegin_ += take;
        done += take;
    }
    return done;
}

// The system may take fewer bytes than asked, so the rest is offered again. A result of 0 counts
// as a failure, which keeps the loop from running for ever.
bool DosFile::writeAll(const std::uint8_t* data, std::size_t size) {
    while (size > 0) {
        const ssize_t put = ::write(descriptor_, data, size);
        if (put < 0 && errno == EINTR) {
            continue;
        }
        if (put <= 0) {
            failed_ = true;
            writeLost_ = true;
            return false;
        }
        data += put;
        size -= std::size_t(put);
    }
    return true;
}

// Bytes read ahead but not consumed are given back to the file, so that the
// next write lands at the logical position.
bool DosFile::dropReadAhead() {
    const std::size_t unread = readEnd_ - readBegin_;
    readBegin_ = 0;
    readEnd_ = 0;
    if (unread == 0 || append_) {
        return true;
    }
    // After 65536 bytes read ahead and 100 consumed, 65436 are unread, and the offset goes back
    // from 65536 to 100. In append mode no move is needed, as O_APPEND puts each write at the end.
    if (::lseek(descriptor_, -off_t(unread), SEEK_CUR) < 0) {
        failed_ = true;
        return false;
    }
    return true;
}

std::size_t DosFile::write(const void* buffer, std::size_t size) {
    if (size == 0 || descriptor_ < 0 || !dropReadAhead()) {
        return 0;
    }
    const auto* in = static_cast<const std::uint8_t*>(buffer);
    // With 60000 bytes pending, 10000 more would make 70000, so the 60000 are written out first
    // and the 10000 then wait in the buffer. Bytes that fill the buffer exactly still wait.
    if (pending_ + size > buffer_.size()) {
        if (flush() != 0) {
            return 0;
        }
        if (size >= buffer_.size()) {
            return writeAll(in, size) ? size : 0;
        }
    }
    std::memcpy(buffer_.data() + pending_, in, size);
    pending_ += size;
    return size;
}

int DosFile::flush() {
    if (pending_ == 0) {
        return 0;
    }
    const std::size_t size = pending_;
    // Cleared before the write, so a failed flush is not tried again, which could write its first
    // part twice; writeLost_ keeps the loss for close.
    pending_ = 0;
    return writeAll(buffer_.data(), size) ? 0 : -1;
}

std::int64_t DosFile::tell() {
    if (descriptor_ < 0 || flush() != 0) {
        return -1;
    }
    const off_t position = ::lseek(descriptor_, 0, SEEK_CUR);
    if (position < 0) {
        return -1;
    }
    // The system's offset stands after the read-ahead: at 65536 with 65436 bytes unread, the
    // logical position is 100.
    return std::int64_t(position) - std::int64_t(readEnd_ - readBegin_);
}

int DosFile::seek(std::int64_t offset, FilePosition from) {
    if (descriptor_ < 0 || flush() != 0) {
        return -1;
    }
    // The flush above comes first so that the size used for kEnd counts the bytes that were
    // pending. kCurrent goes through tell, which takes off the unread bytes; its -1 is caught by
    // the test of base.
    std::int64_t base = 0;
    if (from == FilePosition::kCurrent) {
        base = tell();
    } else if (from == FilePosition::kEnd) {
        struct stat status;
        if (::fstat(descriptor_, &status) != 0) {
            return -1;
        }
        base = status.st_size;
    }
    if (base < 0 || (offset < 0 && base + offset < 0)) {
        return -1;
    }
    if (::lseek(descriptor_, off_t(base + offset), SEEK_SET) < 0) {
        return -1;
    }
    // The read-ahead is dropped only once the move has succeeded, so a seek refused for a negative
    // position leaves the unread bytes in place.
    readBegin_ = 0;
    readEnd_ = 0;
    atEnd_ = false;
    return 0;
}

int DosFile::close() {
    if (descriptor_ < 0) {
        return 0;
    }
    const int flushed = flush();
    // Closed even when the flush failed, so the descriptor is not leaked. Setting it to -1 makes
    // later calls, the destructor's among them, return at once.
    const int closed = ::close(descriptor_);
    descriptor_ = -1;
    return (flushed == 0 && closed == 0 && !writeLost_) ? 0 : -1;
}

}  // namespace qv
