#include "utility/FileAreaTable.h"

#include <cstring>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/support/ScratchDirectory.h"

namespace qv {
namespace {

struct IndexRecord {
    std::string name;  // up to 13 bytes; an empty name makes an empty slot
    std::uint16_t area;
};

std::vector<std::uint8_t> indexBytes(const std::vector<IndexRecord>& records) {
    std::vector<std::uint8_t> bytes;
    for (const IndexRecord& r : records) {
        std::uint8_t record[filesidx::kRecordSize] = {};
        std::memcpy(record + filesidx::kName, r.name.data(),
                    std::min(r.name.size(), filesidx::kNameSize));
        writeU16(record + filesidx::kArea, r.area);
        bytes.insert(bytes.end(), record, record + filesidx::kRecordSize);
    }
    return bytes;
}

// The search of the file index as the host's tools do it: from the start,
// empty slots passed over, the first name equal without regard to the case
// of A-Z gives its area.
std::uint16_t searchFromStart(const std::vector<std::uint8_t>& bytes, const std::string& name) {
    auto lower = [](unsigned char c) { return c >= 'A' && c <= 'Z' ? c + 32 : c; };
    for (std::size_t at = 0; at + 15 <= bytes.size(); at += 15) {
        if (bytes[at] == 0) {
            continue;
        }
        std::size_t i = 0;
        for (; i < 13; ++i) {
            const unsigned char a = bytes[at + i];
            const unsigned char b = i < name.size() ? name[i] : 0;
            if (lower(a) != lower(b) || a == 0) {
                break;
            }
        }
        const unsigned char a = i < 13 ? bytes[at + i] : 0;
        const unsigned char b = i < name.size() ? name[i] : 0;
        if (lower(a) == lower(b)) {
            return static_cast<std::uint16_t>(bytes[at + 13] | bytes[at + 14] << 8);
        }
    }
    return 0;
}

FileAreaTable tableOf(const std::vector<std::uint8_t>& bytes,
                      const std::vector<std::string>& wanted) {
    FileAreaTable table(std::vector<std::string_view>(wanted.begin(), wanted.end()));
    table.addRecords(bytes.data(), bytes.size());
    return table;
}

TEST(FileAreaTable, KnowsOnlyTheWantedNames) {
    const std::vector<std::uint8_t> bytes = indexBytes({{"A.ZIP", 1}, {"B.ZIP", 2}});
    // A name of 13 characters can be in no 13-byte name field.
    const FileAreaTable table = tableOf(bytes, {"b.zip", "B.ZIP.ZIP.ZIP"});
    EXPECT_EQ(table.areaOf("A.ZIP"), 0);
    EXPECT_EQ(table.areaOf("B.ZIP"), 2);
    EXPECT_EQ(table.areaOfWanted(0), 2);
    EXPECT_EQ(table.areaOfWanted(1), 0);
}

TEST(FileAreaTable, GivesWhatTheSearchFromTheStartGives) {
    std::vector<std::uint8_t> bytes = indexBytes({
        {"FIRST.ZIP", 3},
        {"first.zip", 9},  // a later record of the same name in another case
        {"", 4},           // empty slot
        {"ZERO.ZIP", 0},   // area 0 in the first record of a name ...
        {"ZERO.ZIP", 12},  // ... hides this one
        {"Mixed.Txt", 65535},
        {"TWELVECHARS1", 7},
        {"THIRTEENCHARS", 8},  // no NUL within the name field
        {"\x90LAN.ZIP", 5},    // only A-Z fold
    });
    // An empty slot whose later bytes still hold an old name.
    const std::vector<std::uint8_t> stale = indexBytes({{std::string("\0OLD.ZIP", 8), 6}});
    bytes.insert(bytes.end(), stale.begin(), stale.end());
    // A partial record at the end.
    const std::vector<std::uint8_t> partial = indexBytes({{"PART.ZIP", 2}});
    bytes.insert(bytes.end(), partial.begin(), partial.begin() + 14);

    const struct {
        std::string name;
        std::uint16_t area;
    } cases[] = {
        {"FIRST.ZIP", 3},
        {"First.Zip", 3},
        {"ZERO.ZIP", 0},
        {"MIXED.TXT", 65535},
        {"twelvechars1", 7},
        {"THIRTEENCHAR", 0},
        {"\x90lan.zip", 5},
        {"\x82LAN.ZIP", 0},
        {"OLD.ZIP", 0},
        {"PART.ZIP", 0},
        {"", 0},
        {"FIRST.ZI", 0},
    };
    std::vector<std::string> wanted;
    for (const auto& c : cases) {
        wanted.push_back(c.name);
    }
    // The list may name a file twice, in different cases.
    wanted.push_back("first.zip");
    const FileAreaTable table = tableOf(bytes, wanted);
    for (const auto& c : cases) {
        EXPECT_EQ(table.areaOf(c.name), c.area) << c.name;
        EXPECT_EQ(table.areaOf(c.name), searchFromStart(bytes, c.name)) << c.name;
    }
}

// The table first looks at the first eight bytes of a record, with bit 5 of
// each cleared, and at nothing past its NUL: names that only that look takes
// for the same, or that differ only behind it, must still come out apart.
TEST(FileAreaTable, NamesAlikeInTheirFirstBytesStayApart) {
    std::vector<std::uint8_t> bytes = indexBytes({
        {"ABCDEFGH.ZIP", 1},
        {"ABCDEFGH.ZIQ", 2},  // differs only in its twelfth character
        {"ABCDEFGH", 3},      // the first eight alone
        {"ABCDEFGH.", 4},
        {"@ZIP", 5},  // @ and ` differ in bit 5 alone, as do [ and {, ^ and ~
        {"[X].ZIP", 6},
        {"^_^.TXT", 7},
        {"\xC1.ZIP", 8},  // bytes from 80h on have no case
        {"A B.ZIP", 9},   // a space, bit 5 alone, in the name
        {"a", 10},
        {"abcdefghijkl", 11},  // twelve characters in lower case
    });
    // A short name whose slot still holds the bytes of a longer one behind
    // its NUL.
    const std::vector<std::uint8_t> stale = indexBytes({{std::string("AB\0DEFGH.ZIP", 12), 12}});
    bytes.insert(bytes.end(), stale.begin(), stale.end());

    const struct {
        std::string name;
        std::uint16_t area;
    } cases[] = {
        {"abcdefgh.zip", 1}, {"ABCDEFGH.ZIQ", 2}, {"ABCDEFGH.ZIR", 0}, {"abcdefgh", 3},
        {"ABCDEFGH.", 4},    {"ABCDEFG", 0},      {"@ZIP", 5},         {"`ZIP", 0},
        {"@zip", 5},         {"[x].zip", 6},      {"{X}.ZIP", 0},      {"^_^.txt", 7},
        {"~_~.TXT", 0},      {"^\x7F^.TXT", 0},   {"\xC1.ZIP", 8},     {"\xE1.ZIP", 0},
        {"a b.zip", 9},      {"A!", 0},           {"A", 10},           {"ABCDEFGHIJKL", 11},
        {"ABCDEFGHIJK", 0},  {"AB", 12},          {"AB DEFGH.ZIP", 0}, {"ABDEFGH.ZIP", 0},
    };
    std::vector<std::string> wanted;
    for (const auto& c : cases) {
        wanted.push_back(c.name);
    }
    const FileAreaTable table = tableOf(bytes, wanted);
    for (const auto& c : cases) {
        EXPECT_EQ(table.areaOf(c.name), c.area) << c.name;
        EXPECT_EQ(table.areaOf(c.name), searchFromStart(bytes, c.name)) << c.name;
    }
}

TEST(FileAreaTable, AgreesWithTheSearchOnRandomIndexes) {
    std::mt19937 random(7);
    const std::string letters = "aAbB.";
    auto randomName = [&](std::size_t maxLength) {
        std::string name;
        const std::size_t length = random() % (maxLength + 1);
        for (std::size_t i = 0; i < length; ++i) {
            name += letters[random() % letters.size()];
        }
        return name;
    };
    for (int round = 0; round < 20; ++round) {
        std::vector<IndexRecord> records;
        for (int i = 0; i < 200; ++i) {
            records.push_back({randomName(4), static_cast<std::uint16_t>(random() % 4)});
        }
        const std::vector<std::uint8_t> bytes = indexBytes(records);
        std::vector<std::string> wanted;
        for (int i = 0; i < 100; ++i) {
            wanted.push_back(randomName(4));
        }
        const FileAreaTable table = tableOf(bytes, wanted);
        for (std::size_t i = 0; i < wanted.size(); ++i) {
            ASSERT_EQ(table.areaOf(wanted[i]), searchFromStart(bytes, wanted[i])) << wanted[i];
            ASSERT_EQ(table.areaOfWanted(i), searchFromStart(bytes, wanted[i])) << wanted[i];
        }
    }
}

// Long names over letters of both cases and the bytes that differ from them
// in bit 5 alone, most sharing their first eight bytes with others; records
// hold old bytes behind their NUL, and many wanted names are names of the
// index in another case.
TEST(FileAreaTable, AgreesWithTheSearchOnLongNamesAlikeInTheirFirstBytes) {
    std::mt19937 random(12);
    const std::string alphabet = "aAzZ@`[{^~_\x7F\xC1\xE1. 0";
    const std::vector<std::string> prefixes = {"", "ABCDEFGH", "abcdefgh", "A@[^_Z", "a`{~\x7Fz"};
    auto randomName = [&] {
        std::string name = prefixes[random() % prefixes.size()];
        const std::size_t extra = random() % 7;
        for (std::size_t i = 0; i < extra && name.size() < 13; ++i) {
            name += alphabet[random() % alphabet.size()];
        }
        return name.substr(0, 1 + random() % 13);
    };
    auto otherCase = [&](std::string name) {
        for (char& c : name) {
            const bool letter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
            if (letter && random() % 2) {
                c = static_cast<char>(c ^ 0x20);
            }
        }
        return name;
    };
    for (int round = 0; round < 20; ++round) {
        std::vector<std::uint8_t> bytes;
        std::vector<std::string> names;
        for (int i = 0; i < 300; ++i) {
            const std::string name = randomName();
            names.push_back(name);
            // The name, its NUL, then old bytes of another name.
            std::string field = name + std::string(1, '\0') + randomName();
            field.resize(13, '\0');
            const std::vector<std::uint8_t> record =
                indexBytes({{field, static_cast<std::uint16_t>(1 + random() % 5)}});
            bytes.insert(bytes.end(), record.begin(), record.end());
        }
        std::vector<std::string> wanted;
        // A listed name has at most 12 characters.
        for (int i = 0; i < 150; ++i) {
            const std::string name =
                i % 2 ? otherCase(names[random() % names.size()]) : randomName();
            wanted.push_back(name.substr(0, 12));
        }
        const FileAreaTable table = tableOf(bytes, wanted);
        for (const std::string& name : wanted) {
            ASSERT_EQ(table.areaOf(name), searchFromStart(bytes, name)) << name;
        }
    }
}

}  // namespace
}  // namespace qv
