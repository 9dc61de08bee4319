// The library slots' files and searches: fopen hands out a handle over a
// Stream of the local file binding (DOS paths, drive letters, names without
// case), find first a search number kept in the find record. A handle or a
// search number the host did not hand out, or one already given back, is
// refused. A file that cannot be opened for a reason other than its absence
// from a read (a directory, a FIFO, no permission, an unmapped drive, a
// list file that cannot be made) is a line in the log, once for each path,
// mode and reason: "file not opened for reading: PATH: REASON".
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>

#include "bbshost/session/LineLog.h"
#include "host/FileServices.h"

namespace qv {

class FileHandles {
  public:
    // Searches kept at most; the oldest is dropped for a new one (the DOS
    // interface has no end-of-search call).
    static constexpr std::size_t kMaxSearches = 16;

    // Neither is owned; failureLog may be null (no lines).
    explicit FileHandles(FileServices& files, LineLog* failureLog = nullptr)
        : files_(files), failureLog_(failureLog) {}

    FileServices& files() { return files_; }

    // Null when the file cannot be opened.
    void* open(const std::string& path, const std::string& mode);
    // The stream of a live handle, or null.
    Stream* stream(void* handle) const;
    // Closes and forgets the handle; 0, or -1 (also for a handle not live).
    int close(void* handle);

    // A new search over entries; its number.
    std::uint32_t addSearch(std::unique_ptr<DirectorySearch> search);
    // The search of a number, or null.
    DirectorySearch* search(std::uint32_t number) const;
    void endSearch(std::uint32_t number) { searches_.erase(number); }

  private:
    void reportFailure(const std::string& mode);

    FileServices& files_;
    LineLog* failureLog_;
    std::set<std::string> reported_;
    std::map<Stream*, std::unique_ptr<Stream>> owned_;
    std::map<std::uint32_t, std::unique_ptr<DirectorySearch>> searches_;
    std::uint32_t nextSearch_ = 1;
};

}  // namespace qv
