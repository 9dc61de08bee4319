/*
 * Translates single bytes to Unicode code points or UTF-8 and back, working from one hand-written
 * table, kGlyphs. Two more tables are derived from it at compile time: the UTF-8 form of each
 * glyph, and the glyphs sorted by code point. Going from a byte to its glyph is plain indexing,
 * while the way back is a binary search of the sorted table. All the tables are constants, so
 * calls share no changing state and need no set-up or order. An edit to kGlyphs carries through to
 * both derived tables.
 */
#include "codepage/Cp437.h"

#include <array>
#include <cstddef>

namespace qv {

namespace {

// The glyph of every byte, as the PC character generator draws it.
constexpr std::array<char16_t, 256> kGlyphs = {
    // 00h-1Fh: the PC's pictures for the control bytes (00h blank).
    0x0020, 0x263A, 0x263B, 0x2665, 0x2666, 0x2663, 0x2660, 0x2022,  //
    0x25D8, 0x25CB, 0x25D9, 0x2642, 0x2640, 0x266A, 0x266B, 0x263C,  //
    0x25BA, 0x25C4, 0x2195, 0x203C, 0x00B6, 0x00A7, 0x25AC, 0x21A8,  //
    0x2191, 0x2193, 0x2192, 0x2190, 0x221F, 0x2194, 0x25B2, 0x25BC,  //
    // 20h-7Fh: ASCII, 7Fh the house.
    0x0020, 0x0021, 0x0022, 0x0023, 0x0024, 0x0025, 0x0026, 0x0027,  //
    0x0028, 0x0029, 0x002A, 0x002B, 0x002C, 0x002D, 0x002E, 0x002F,  //
    0x0030, 0x0031, 0x0032, 0x0033, 0x0034, 0x0035, 0x0036, 0x0037,  //
    0x0038, 0x0039, 0x003A, 0x003B, 0x003C, 0x003D, 0x003E, 0x003F,  //
    0x0040, 0x0041, 0x0042, 0x0043, 0x0044, 0x0045, 0x0046, 0x0047,  //
    0x0048, 0x0049, 0x004A, 0x004B, 0x004C, 0x004D, 0x004E, 0x004F,  //
    0x0050, 0x0051, 0x0052, 0x0053, 0x0054, 0x0055, 0x0056, 0x0057,  //
    0x0058, 0x0059, 0x005A, 0x005B, 0x005C, 0x005D, 0x005E, 0x005F,  //
    0x0060, 0x0061, 0x0062, 0x0063, 0x0064, 0x0065, 0x0066, 0x0067,  //
    0x0068, 0x0069, 0x006A, 0x006B, 0x006C, 0x006D, 0x006E, 0x006F,  //
    0x0070, 0x0071, 0x0072, 0x0073, 0x0074, 0x0075, 0x0076, 0x0077,  //
    0x0078, 0x0079, 0x007A, 0x007B, 0x007C, 0x007D, 0x007E, 0x2302,  //
    // 80h-AFh: accented letters, currency, punctuation.
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7,  //
    0x00EA, 0x00EB, 0x00E8, 0x00EF, 0x00EE, 0x00EC, 0x00C4, 0x00C5,  //
    0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9,  //
    0x00FF, 0x00D6, 0x00DC, 0x00A2, 0x00A3, 0x00A5, 0x20A7, 0x0192,  //
    0x00E1, 0x00ED, 0x00F3, 0x00FA, 0x00F1, 0x00D1, 0x00AA, 0x00BA,  //
    0x00BF, 0x2310, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB,  //
    // B0h-DFh: shades, box drawing, blocks.
    0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x2561, 0x2562, 0x2556,  //
    0x2555, 0x2563, 0x2551, 0x2557, 0x255D, 0x255C, 0x255B, 0x2510,  //
    0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F,  //
    0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x2567,  //
    0x2568, 0x2564, 0x2565, 0x2559, 0x2558, 0x2552, 0x2553, 0x256B,  //
    0x256A, 0x2518, 0x250C, 0x2588, 0x2584, 0x258C, 0x2590, 0x2580,  //
    // E0h-FFh: Greek letters and mathematics, FFh the no-break space.
    0x03B1, 0x00DF, 0x0393, 0x03C0, 0x03A3, 0x03C3, 0x00B5, 0x03C4,  //
    0x03A6, 0x0398, 0x03A9, 0x03B4, 0x221E, 0x03C6, 0x03B5, 0x2229,  //
    0x2261, 0x00B1, 0x2265, 0x2264, 0x2320, 0x2321, 0x00F7, 0x2248,  //
    0x00B0, 0x2219, 0x00B7, 0x221A, 0x207F, 0x00B2, 0x25A0, 0x00A0,  //
};

// A three-byte glyph fills bytes completely and leaves no room for a terminator, so readers must
// go by length.
struct Utf8Glyph {
    char bytes[3];
    std::uint8_t length;
};

// Every glyph is in the Basic Multilingual Plane: three bytes at most.
constexpr Utf8Glyph encodeUtf8(char16_t codePoint) {
    Utf8Glyph glyph{{0, 0, 0}, 0};
    if (codePoint < 0x80) {
        glyph.bytes[0] = static_cast<char>(codePoint);
        glyph.length = 1;
    } else if (codePoint < 0x800) {
        // The upper five bits go into the lead byte and the lower six into the continuation byte:
        // U+00E9 becomes C3 A9.
        glyph.bytes[0] = static_cast<char>(0xC0 | (codePoint >> 6));
        glyph.bytes[1] = static_cast<char>(0x80 | (codePoint & 0x3F));
        glyph.length = 2;
    } else {
        // Splits the 16 bits as 4, 6 and 6: U+2302 becomes E2 8C 82.
        glyph.bytes[0] = static_cast<char>(0xE0 | (codePoint >> 12));
        glyph.bytes[1] = static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F));
        glyph.bytes[2] = static_cast<char>(0x80 | (codePoint & 0x3F));
        glyph.length = 3;
    }
    return glyph;
}

constexpr std::array<Utf8Glyph, 256> makeUtf8Table() {
    std::array<Utf8Glyph, 256> table{};
    for (std::size_t i = 0; i < table.size(); ++i) {
        table[i] = encodeUtf8(kGlyphs[i]);
    }
    return table;
}

// Has static storage, which is what lets cp437ToUtf8 hand out views into its entries without
// copying.
constexpr std::array<Utf8Glyph, 256> kUtf8 = makeUtf8Table();

struct ReverseEntry {
    char16_t codePoint;
    std::uint8_t byte;
};

// The glyph table sorted by code point, for a binary search. Byte 0 is left
// out, so that a space looks up as 20h.
constexpr std::array<ReverseEntry, 255> makeReverseTable() {
    std::array<ReverseEntry, 255> table{};
    for (std::size_t i = 1; i < 256; ++i) {
        ReverseEntry entry{kGlyphs[i], static_cast<std::uint8_t>(i)};
        // Insertion sort: slots 0 to i - 2 are already in order, and larger entries move up one
        // slot to make room. Byte 5 (U+2663), for example, starts at slot 4, pushes U+2666 and
        // U+2665 up and lands in slot 2.
        std::size_t at = i - 1;
        // The test of at comes first, since table[at - 1] would lie outside the array at slot 0.
        while (at > 0 && table[at - 1].codePoint > entry.codePoint) {
            table[at] = table[at - 1];
            --at;
        }
        table[at] = entry;
    }
    return table;
}

constexpr std::array<ReverseEntry, 255> kReverse = makeReverseTable();

}  // namespace

char32_t cp437ToUnicode(std::uint8_t byte) {
    // The table has an entry for each of the 256 byte values, so the index needs no range check.
    return kGlyphs[byte];
}

std::string_view cp437ToUtf8(std::uint8_t byte) {
    const Utf8Glyph& glyph = kUtf8[byte];
    return std::string_view(glyph.bytes, glyph.length);
}

std::optional<std::uint8_t> unicodeToCp437(char32_t codePoint) {
    // Throughout the search, entries before low are smaller than codePoint and entries from high
    // on are not. The loop therefore ends with low at the first entry that is not smaller, which
    // is the only place a match can be.
    std::size_t low = 0;
    std::size_t high = kReverse.size();
    while (low < high) {
        std::size_t middle = low + (high - low) / 2;
        if (kReverse[middle].codePoint < codePoint) {
            low = middle + 1;
        } else {
            high = middle;
        }
    }
    // low equals the table size when codePoint lies above the largest glyph, U+266B, so the bound
    // is tested before the entry is read. The comparison is made in 32 bits, so a code point
    // beyond U+FFFF cannot match by losing its upper bits.
    if (low < kReverse.size() && kReverse[low].codePoint == codePoint) {
        return kReverse[low].byte;
    }
    return std::nullopt;
}

}  // namespace qv
