// SettingsFile: reads and updates MERIDEX.INI, one section per module. Every
// operation is one complete pass over the file; nothing is cached.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "host/FileServices.h"

namespace qv {

// How a value is trimmed: the module trims only tabs and line feeds at both
// ends (a space after "=" belongs to the value); the utility trims all white
// space.
enum class ValueTrim { kModule, kUtility };

class SettingsFile {
  public:
    SettingsFile(FileServices& files, ValueTrim trim);

    // Each returns 0 on success and -1 on failure. An empty section means no
    // section: the key is looked for from the top of the file.

    // destination := defaultText (when given), then the key's value when the
    // key is found; a value that is UTF-8 of characters code page 437 has
    // is given as those code page bytes. 0 only when the key was found; -1 when the file cannot be
    // read (missing, unreadable, a directory), the section or key is missing,
    // or the close fails.
    int readString(const std::string& path, std::string_view section, std::string_view key,
                   std::string& destination,
                   std::optional<std::string_view> defaultText = std::nullopt);
    // destination := defaultValue, then the leading decimal number of the
    // value's first 79 characters, cut to 16 bits (0 when it has no digits).
    int readInt(const std::string& path, std::string_view section, std::string_view key,
                std::int16_t& destination, std::int16_t defaultValue);
    int readLong(const std::string& path, std::string_view section, std::string_view key,
                 std::int32_t& destination, std::int32_t defaultValue);
    // "True"/"1..." gives 1, "False"/"0..." gives 0; any other value gives -1
    // and keeps the default.
    int readBool(const std::string& path, std::string_view section, std::string_view key,
                 std::uint8_t& destination, std::uint8_t defaultValue);
    // Puts the line key=value into the section, replacing the file through a
    // complete copy moved into place with rename; a missing file is created.
    // Without a value the key's line is removed (or the key written alone when
    // absent). -1 and the file unchanged on any failure: the path is a
    // directory, read-only or unreadable, the file holds data behind a 1Ah end
    // mark, a copy cannot be made, written, closed or renamed, or the request
    // itself is refused (an empty key; a CR, LF, NUL or 1Ah in the section, key
    // or value; a line longer than 253 characters, which could not be read
    // back whole).
    int writeString(const std::string& path, std::string_view section, std::string_view key,
                    std::optional<std::string_view> value);

  private:
    FileServices& files_;
    ValueTrim trim_;
};

}  // namespace qv
