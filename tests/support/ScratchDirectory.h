// ScratchDirectory: a fresh directory under the system's temporary directory
// for one test, removed with everything in it when the object goes. Fixture
// files are written into it byte by byte.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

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
    // The whole content of name; empty when it does not exist.
    std::string read(std::string_view name) const;
    bool exists(std::string_view name) const;
    // Sets the modification time of name to the given seconds since 1970.
    void setTime(std::string_view name, long seconds) const;

  private:
    std::string path_;
};

// Little-endian byte building for fixtures.
void appendU16(std::vector<std::uint8_t>& bytes, std::uint16_t value);
void appendU32(std::vector<std::uint8_t>& bytes, std::uint32_t value);
void appendText(std::vector<std::uint8_t>& bytes, std::string_view text);

}  // namespace qv
