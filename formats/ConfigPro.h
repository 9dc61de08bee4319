// CONFIG.PRO, the host's configuration file in the system directory: the
// system reads its first 2000 bytes, one block, and uses four text fields
// of it, each ended by a NUL. A field's room runs to the next field used
// (the signature directory's to the end of the block); the editor setting
// is handled up to 99 characters. Written by the host (here by the sample
// board) and, the editor field alone, by qelutil SM.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace qv {

class ConfigBlock {
  public:
    static constexpr std::size_t kSize = 2000;
    static constexpr std::size_t kDisplayFileDirectory = 117;  // ends with a backslash
    static constexpr std::size_t kUserBaseDirectory = 239;
    static constexpr std::size_t kEditor = 361;
    static constexpr std::size_t kSignatureDirectory = 1287;  // ends with a backslash

    // Each field's room in bytes, its NUL included.
    static constexpr std::size_t kDisplayFileDirectoryRoom =
        kUserBaseDirectory - kDisplayFileDirectory;
    static constexpr std::size_t kUserBaseDirectoryRoom = kEditor - kUserBaseDirectory;
    static constexpr std::size_t kEditorRoom = 100;
    static constexpr std::size_t kSignatureDirectoryRoom = kSize - kSignatureDirectory;

    std::array<std::uint8_t, kSize> bytes{};

    // The text at offset, up to its NUL or the end of the block; empty for an
    // offset outside the block.
    std::string field(std::size_t offset) const;
    // Writes value and a NUL at offset, the value cut to maxChars characters;
    // nothing beyond offset + maxChars changes, and nothing outside the block
    // (the value is cut further so that its NUL fits).
    void setField(std::size_t offset, std::string_view value, std::size_t maxChars);
};

}  // namespace qv
