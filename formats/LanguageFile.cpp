/*
 * Encodes a whole language file in memory and reads back its header texts and record headers.
 * encodeFile lays down a zeroed header, puts the two texts into it, then appends the count and the
 * records, so the vector's end is where the next item belongs throughout.
 */
#include "formats/LanguageFile.h"

#include <algorithm>

#include "formats/LittleEndian.h"

namespace qv::language {

namespace {

void putText(std::vector<std::uint8_t>& bytes, std::size_t offset, std::size_t room,
             std::string_view text) {
    // One byte of room stays for the NUL, which is the zero already in the buffer: a room of 109
    // keeps 108 characters. room must be at least 1.
    const std::string_view kept = text.substr(0, room - 1);
    std::copy(kept.begin(), kept.end(), bytes.begin() + static_cast<std::ptrdiff_t>(offset));
}

}  // namespace

RecordHeader RecordHeader::parse(const std::uint8_t* bytes) {
    RecordHeader header;
    header.textLength = readU16(bytes);
    header.secondLength = readU16(bytes + 2);
    header.normalColour = bytes[4];
    header.highlightColour = bytes[5];
    return header;
}

RecordHeader::Bytes RecordHeader::encode() const {
    // Zeroed here because nothing below sets bytes 6 and 7.
    Bytes bytes{};
    writeU16(bytes.data(), textLength);
    writeU16(bytes.data() + 2, secondLength);
    bytes[4] = normalColour;
    bytes[5] = highlightColour;
    return bytes;
}

std::string headerText(const std::uint8_t* header, std::size_t size, std::size_t offset,
                       std::size_t room) {
    std::string text;
    // room keeps the text out of the next field and size keeps the read inside a short header; an
    // offset at or past size gives empty text.
    for (std::size_t at = offset; at < offset + room && at < size && header[at] != 0; ++at) {
        text.push_back(static_cast<char>(header[at]));
    }
    return text;
}

std::vector<std::uint8_t> encodeFile(std::string_view name, std::string_view displayDirectory,
                                     const std::vector<Prompt>& prompts) {
    std::vector<std::uint8_t> bytes(kHeaderSize, 0);
    putText(bytes, kName, kNameRoom, name);
    putText(bytes, kDisplayDirectory, kDisplayDirectoryRoom, displayDirectory);
    // Appended straight behind the 813 header bytes, so the first record starts at 815.
    appendU16(bytes, static_cast<std::uint16_t>(prompts.size()));
    for (const Prompt& prompt : prompts) {
        RecordHeader header;
        header.textLength = static_cast<std::uint16_t>(prompt.text.size());
        header.secondLength = static_cast<std::uint16_t>(prompt.secondPart.size());
        header.normalColour = prompt.normal;
        header.highlightColour = prompt.highlight;
        const RecordHeader::Bytes head = header.encode();
        bytes.insert(bytes.end(), head.begin(), head.end());
        bytes.insert(bytes.end(), prompt.text.begin(), prompt.text.end());
        bytes.insert(bytes.end(), prompt.secondPart.begin(), prompt.secondPart.end());
    }
    return bytes;
}

}  // namespace qv::language
