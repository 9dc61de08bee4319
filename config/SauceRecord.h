// The SAUCE record that art editors append to a display file: a 128-byte
// trailer beginning "SAUCE00" at the very end of the file, optionally
// preceded by a comment block ("COMNT" and 64 bytes a line) and, before
// both, by a 1Ah byte that ends the text for DOS's TYPE.
//
// Record layout (offsets from its start; numbers little-endian):
//   0 "SAUCE" 5, 5 version "00" 2, 7 title 35, 42 author 20, 62 group 20,
//   82 date CCYYMMDD 8, 90 file size 4, 94 data type 1, 95 file type 1,
//   96 TInfo1..4 2 each, 104 comment lines 1, 105 flags 1, 106 TInfoS 22.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "host/FileServices.h"

namespace qv {

struct SauceRecord {
    // Text fields in code page 437, without the spaces or NULs that pad them.
    std::string title;
    std::string author;
    std::string group;
    std::string date;  // CCYYMMDD as stored
    std::uint32_t fileSize = 0;
    std::uint8_t dataType = 0;  // 1 character, 5 binary text, 6 XBin, ...
    std::uint8_t fileType = 0;
    std::uint16_t typeInfo[4] = {0, 0, 0, 0};  // TInfo1..4
    std::uint8_t flags = 0;
    std::string font;  // TInfoS
    std::vector<std::string> comments;

    // The picture's width and height in characters; 0 when the record does
    // not give it (a binary text file gives its width alone).
    int width() const;
    int height() const;
};

constexpr std::size_t kSauceRecordSize = 128;
constexpr std::size_t kSauceCommentSize = 64;
// The most a file's end can hold of SAUCE: record, comment id, 255 lines.
constexpr std::size_t kSauceMaxTail = kSauceRecordSize + 5 + 255 * kSauceCommentSize;

// The 1Ah that ends the text before the SAUCE block.
constexpr std::uint8_t kSauceEndOfText = 0x1A;

// How many of the bytes (a whole file) come before its SAUCE block: up to
// the comment block when the record has one standing complete before it,
// else up to the record, and without the 1Ah that stands before either;
// size when the bytes end in no record. A 1Ah anywhere else is text.
std::size_t textBeforeSauce(const std::uint8_t* bytes, std::size_t size);

// The record at the end of tail (the last bytes of a file, up to
// kSauceMaxTail of them); false when the bytes end in no record. Comments
// are taken only when their block stands complete before the record.
bool parseSauce(const std::uint8_t* tail, std::size_t size, SauceRecord& record);

// The bytes an art editor appends to a file for the record: the 1Ah, the
// comment block when the record has comments, and the 128-byte record with
// its number of comment lines; each text cut to its field and padded, the
// texts with spaces, the font with NULs. parseSauce reads them back.
std::vector<std::uint8_t> sauceBlock(const SauceRecord& record);

enum class SauceLookup { kFound, kNone, kUnreadable };

// Reads the end of the file at path and parses its record.
SauceLookup readSauce(FileServices& files, const std::string& path, SauceRecord& record);

}  // namespace qv
