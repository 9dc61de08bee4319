// The file half of HostServices: streams and directory services as DOS and
// the C run-time library of the host give them. qelutil and the console build
// use the local binding (localfiles/); the extension binds the host's slots.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "base/DosAttributeBits.h"

namespace qv {

enum class SeekFrom { kStart, kCurrent, kEnd };

// An open file stream. Binary streams pass bytes unchanged; text streams
// write CR LF for each LF, read CR LF as LF and end at a 1Ah byte, as DOS
// text mode does. Destroying a stream closes it without reporting.
class Stream {
  public:
    virtual ~Stream() = default;

    // Reads up to size bytes; returns how many were read (short at the end
    // of the file or on an error).
    virtual std::size_t read(void* buffer, std::size_t size) = 0;
    // Writes size bytes; returns how many were written.
    virtual std::size_t write(const void* buffer, std::size_t size) = 0;
    // fgets: reads characters into line (replacing its content) until a LF,
    // which is kept, or until maxChars characters were read. Returns false
    // when nothing could be read (end of file or error).
    virtual bool gets(std::string& line, std::size_t maxChars) = 0;
    // fputs: writes text; returns false on a write error.
    virtual bool puts(std::string_view text) = 0;
    // Returns 0 on success, -1 when the position cannot be reached.
    virtual int seek(std::int64_t offset, SeekFrom from) = 0;
    // The position, or -1.
    virtual std::int64_t tell() = 0;
    // true once a read met the end of the file.
    virtual bool eof() const = 0;
    // true once a read or write failed.
    virtual bool error() const = 0;
    // Flushes and closes; 0, or -1 when a buffered write or the close failed.
    // Further calls do nothing and return 0.
    virtual int close() = 0;
};

// One entry found by a directory search.
struct DirEntry {
    std::string name;  // the name as stored (on Linux: as spelled on disk)
    std::uint8_t attributes = 0;
    std::uint16_t dosTime = 0;  // DOS time word: hours<<11 | minutes<<5 | seconds/2
    std::uint16_t dosDate = 0;  // DOS date word: (year-1980)<<9 | month<<5 | day
    std::uint32_t size = 0;
};

// A running find first/next search.
class DirectorySearch {
  public:
    virtual ~DirectorySearch() = default;
    // The next matching entry; false when there is none left.
    virtual bool next(DirEntry& entry) = 0;
};

// A directory held open: the names given to it stay in that directory even
// when it is renamed or moved meanwhile. Names are single components.
class DirectoryHandle {
  public:
    virtual ~DirectoryHandle() = default;
    // As FileServices::open, for the entry name in the directory.
    virtual std::unique_ptr<Stream> open(const std::string& name, const std::string& mode) = 0;
    // As FileServices::remove and rename, within the directory.
    virtual int remove(const std::string& name) = 0;
    virtual int rename(const std::string& from, const std::string& to) = 0;
};

class FileServices {
  public:
    virtual ~FileServices() = default;

    // fopen: mode as in C ("rb", "wt", "r+b", "at", "w+" ...; without "b"
    // or with "t" the stream is a text stream). Null when the file cannot be
    // opened.
    virtual std::unique_ptr<Stream> open(const std::string& path, const std::string& mode) = 0;

    // Find first: the entries matching the DOS pattern (the last path
    // component may hold * and ?) whose attributes fit the mask, as DOS
    // selects them. Null when nothing matches.
    virtual std::unique_ptr<DirectorySearch> findFirst(const std::string& pattern,
                                                       std::uint8_t attributeMask,
                                                       DirEntry& first) = 0;

    // Each returns 0 on success, -1 on failure.
    virtual int remove(const std::string& path) = 0;
    virtual int rename(const std::string& from, const std::string& to) = 0;
    virtual int getAttributes(const std::string& path, std::uint8_t& attributes) = 0;
    virtual int setAttributes(const std::string& path, std::uint8_t attributes) = 0;
    // access(path, mode): mode 0 existence, 2 write, 4 read, 6 both.
    virtual int access(const std::string& path, int mode) = 0;

    // Why the last open, rename or remove failed, in one line for the sysop:
    // the path the file system was asked for and its reason. Empty after an
    // open that succeeded (a rename or remove that succeeds keeps it, so that
    // the clean-up after a failed rename does not wipe out its reason), and
    // from a binding that cannot tell.
    virtual std::string lastFailure() const { return std::string(); }
    // true when that failure was only that the file, or a directory on its
    // way, does not exist; false for any other reason (an unmapped drive, a
    // file that is there but cannot be used) and from a binding that cannot
    // tell.
    virtual bool lastFailureIsAbsence() const { return false; }
    // The name under which the file system knows path, for messages (the
    // local binding: the Linux path a DOS path names); path itself from a
    // binding that cannot tell.
    virtual std::string nativePath(const std::string& path) const { return path; }

    // getenv: the value, or none when the variable is not set.
    virtual std::optional<std::string> getEnv(const std::string& name) = 0;
    // time(): seconds since 1970.
    virtual std::uint32_t time() = 0;

    // The directory that path names (a directory path as directoryOf gives
    // it, ending in a separator), held open; null when it cannot be opened.
    // A binding that cannot hold a directory open joins path and name anew
    // for every operation, which is what this default does.
    virtual std::unique_ptr<DirectoryHandle> openDirectory(const std::string& path);

    // From now until forgetRemovalOnExit with the same path, a signal that
    // ends the program removes the file at path (the list file of a download
    // in progress, the new copy of a file being replaced). The default does
    // nothing: a binding without signals has nothing to do.
    virtual void removeOnExitSignal(const std::string& path) { static_cast<void>(path); }
    virtual void forgetRemovalOnExit(const std::string& path) { static_cast<void>(path); }
};

// The removal of a file by a signal that ends the program, armed while the
// guard lives: from its making (or the move of an armed guard into it) to
// its end. A guard made empty arms nothing.
class ExitRemoval {
  public:
    ExitRemoval() = default;
    // Arms the removal of path in files, which outlives the guard.
    ExitRemoval(FileServices& files, std::string path) : files_(&files), path_(std::move(path)) {
        files_->removeOnExitSignal(path_);
    }
    ~ExitRemoval() { disarm(); }
    ExitRemoval(ExitRemoval&& other) noexcept
        : files_(std::exchange(other.files_, nullptr)), path_(std::move(other.path_)) {}
    ExitRemoval& operator=(ExitRemoval&& other) noexcept {
        if (this != &other) {
            disarm();
            files_ = std::exchange(other.files_, nullptr);
            path_ = std::move(other.path_);
        }
        return *this;
    }
    ExitRemoval(const ExitRemoval&) = delete;
    ExitRemoval& operator=(const ExitRemoval&) = delete;

    bool armed() const { return files_ != nullptr; }

  private:
    void disarm() {
        if (files_ != nullptr) {
            std::exchange(files_, nullptr)->forgetRemovalOnExit(path_);
        }
    }

    FileServices* files_ = nullptr;
    std::string path_;
};

// The default DirectoryHandle: every operation on the path joined anew.
class JoinedDirectory : public DirectoryHandle {
  public:
    JoinedDirectory(FileServices& files, std::string path)
        : files_(files), path_(std::move(path)) {}
    std::unique_ptr<Stream> open(const std::string& name, const std::string& mode) override {
        return files_.open(path_ + name, mode);
    }
    int remove(const std::string& name) override { return files_.remove(path_ + name); }
    int rename(const std::string& from, const std::string& to) override {
        return files_.rename(path_ + from, path_ + to);
    }

  private:
    FileServices& files_;
    std::string path_;
};

inline std::unique_ptr<DirectoryHandle> FileServices::openDirectory(const std::string& path) {
    return std::make_unique<JoinedDirectory>(*this, path);
}

}  // namespace qv
