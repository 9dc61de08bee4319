// ScratchDirectory: a fresh directory under the system's temporary directory
// for one test, removed with everything in it when the object goes, even what
// the test made read-only or unwritable. Fixture files are written into it
// byte by byte; names are relative to it and may hold separators ("a/b").
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "formats/LittleEndian.h"

namespace qv {

class ScratchDirectory {
  public:
    ScratchDirectory();
    ~ScratchDirectory();
    ScratchDirectory(const ScratchDirectory&) = delete;
    ScratchDirectory& operator=(const ScratchDirectory&) = delete;

    // The directory, without a trailing separator.
    const std::string& path() const { return path_; }
    // path() + "/" + name.
    std::string file(std::string_view name) const;

    // Writes the bytes as the whole content of name (created or replaced).
    void write(std::string_view name, const std::vector<std::uint8_t>& bytes) const;
    void write(std::string_view name, std::string_view text) const;
    // The whole content of name; empty when it cannot be read.
    std::string read(std::string_view name) const;
    // The whole content of name; none when it cannot be read.
    std::optional<std::string> readIfReadable(std::string_view name) const;
    // True when an entry of that name exists, a dangling link included.
    bool exists(std::string_view name) const;
    // The names of the entries directly in the directory.
    std::set<std::string> names() const;

    void makeDirectory(std::string_view name) const;
    // Takes every write permission off name.
    void setReadOnly(std::string_view name) const;
    // The permission bits of name (as 0644); 0 when it does not exist.
    mode_t permissions(std::string_view name) const;
    // Sets the access and modification times of name to the given seconds
    // since 1970; true on success.
    bool setTime(std::string_view name, long seconds) const;
    // The same with a date and time of day in local time.
    bool setTime(std::string_view name, int year, int month, int day, int hour, int minute,
                 int second) const;

  private:
    std::string path_;
    bool made_ = false;  // path_ was made here, so the destructor removes it
};

// Text at the end of fixture bytes (the numbers: appendU16 and appendU32 of
// formats/LittleEndian.h).
void appendText(std::vector<std::uint8_t>& bytes, std::string_view text);

}  // namespace qv
