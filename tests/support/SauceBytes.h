// The bytes of SAUCE records, as art editors write them, for the tests of
// the record reader and of qelview --sauce.
#pragma once

#include <cstdint>
#include <string>

namespace qv {

// A SAUCE record of 128 bytes with the given fields, padded as editors pad
// them (spaces for the texts, NULs for the font).
inline std::string sauceRecord(const std::string& title, std::uint8_t dataType, std::uint16_t width,
                               std::uint16_t height, std::uint8_t comments,
                               const std::string& font) {
    auto padded = [](std::string text, std::size_t width, char pad) {
        text.resize(width, pad);
        return text;
    };
    std::string record = "SAUCE00";
    record += padded(title, 35, ' ');
    record += padded("Author Name", 20, ' ');
    record += padded("The Group", 20, ' ');
    record += "19960214";
    record += std::string("\x34\x12\x00\x00", 4);  // file size 1234h
    record += static_cast<char>(dataType);
    record += '\x01';  // ANSI
    for (std::uint16_t value : {width, height, std::uint16_t{0}, std::uint16_t{0}}) {
        record += static_cast<char>(value & 0xFF);
        record += static_cast<char>(value >> 8);
    }
    record += static_cast<char>(comments);
    record += '\x01';  // flags: non-blink mode
    record += padded(font, 22, '\0');
    return record;
}

}  // namespace qv
