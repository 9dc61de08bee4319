// A ProBoard language file (<language>.PBL) and its prompt index
// (<language>.PLI).
//
// Language file: an 813-byte header (the language's name, NUL-terminated,
// at 0; its display-file directory, NUL-terminated, at 109), the number of
// prompts (u16) at 813, then the prompt records from 815, prompt 1 first,
// each directly behind the one before. A record is an 8-byte header (text
// length u16, second-part length u16, normal colour, highlight colour, two
// unused bytes) followed by the text and the second part.
//
// Prompt index: one u32 per prompt, in prompt order, the offset of its
// record in the language file; no header. All numbers little-endian.
// Written by the host (here by the sample board) and by qelutil LI (the
// index), read by the module's PromptFile.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace qv::language {

constexpr std::size_t kHeaderSize = 813;
constexpr std::size_t kName = 0;
constexpr std::size_t kNameRoom = 109;  // up to the next field, its NUL included
constexpr std::size_t kDisplayDirectory = 109;
constexpr std::size_t kDisplayDirectoryRoom = kHeaderSize - kDisplayDirectory;
constexpr std::size_t kPromptCount = kHeaderSize;
constexpr std::uint32_t kFirstRecord = kHeaderSize + 2;
constexpr std::size_t kIndexEntrySize = 4;

// The 8-byte header of a prompt record.
struct RecordHeader {
    static constexpr std::size_t kSize = 8;
    using Bytes = std::array<std::uint8_t, kSize>;

    std::uint16_t textLength = 0;
    std::uint16_t secondLength = 0;
    std::uint8_t normalColour = 0;
    std::uint8_t highlightColour = 0;

    // The fields of the kSize bytes at bytes.
    static RecordHeader parse(const std::uint8_t* bytes);
    static RecordHeader parse(const Bytes& bytes) { return parse(bytes.data()); }
    // The header's bytes; the unused ones 0.
    Bytes encode() const;
    // Bytes of text and second part that follow the header.
    std::uint32_t bodyLength() const { return std::uint32_t{textLength} + secondLength; }
};

// One prompt as a language file holds it.
struct Prompt {
    std::uint8_t normal = 7;
    std::uint8_t highlight = 15;
    std::string text;
    std::string secondPart;

    bool operator==(const Prompt& other) const {
        return normal == other.normal && highlight == other.highlight && text == other.text &&
               secondPart == other.secondPart;
    }
};

// The text of a header field at offset with room bytes: up to its NUL, or
// the room (or the header's end) when there is none. header holds size
// bytes.
std::string headerText(const std::uint8_t* header, std::size_t size, std::size_t offset,
                       std::size_t room);

// The whole language file: the header with name and displayDirectory (each
// cut to fit its room with its NUL), the count, the records.
std::vector<std::uint8_t> encodeFile(std::string_view name, std::string_view displayDirectory,
                                     const std::vector<Prompt>& prompts);

}  // namespace qv::language
