// FaultyFiles: the local file binding with a disk that fails. Every write
// (write or puts) on a stream opened for writing, every close of such a
// stream and every rename is one operation, counted from 1 over the whole
// run; the operation numbered failAt fails with the chosen error (ENOSPC,
// EIO) in errno and changes nothing on disk:
// - a failed write writes nothing and marks the stream's error;
// - a failed close loses every byte the stream still holds (a close fails
//   when its final flush does) and reports -1;
// - a failed rename renames nothing.
// Bytes written go to the file at the next read, seek, tell or close of the
// stream, as a buffered stream sends them. A run with failAt 0 fails nothing
// and tells, by operations(), how many there are to fail in turn.
#pragma once

#include <cerrno>
#include <memory>
#include <string>

#include "localfiles/LocalFileServices.h"

namespace qv {

class FaultyFiles : public LocalFileServices {
  public:
    FaultyFiles(int failAt, int error) : failAt_(failAt), error_(error) {}

    std::unique_ptr<Stream> open(const std::string& path, const std::string& mode) override;
    int rename(const std::string& from, const std::string& to) override;
    std::unique_ptr<DirectoryHandle> openDirectory(const std::string& path) override;

    // The operations counted so far.
    int operations() const { return operations_; }
    // True once the planned failure has happened.
    bool failed() const { return failAt_ != 0 && operations_ >= failAt_; }

    // Counts one operation; false (and errno set) when it is the one to fail.
    bool proceed();
    // The stream, made faulty when mode writes.
    std::unique_ptr<Stream> faulty(std::unique_ptr<Stream> stream, const std::string& mode);

  private:
    int failAt_;
    int error_;
    int operations_ = 0;
};

}  // namespace qv
