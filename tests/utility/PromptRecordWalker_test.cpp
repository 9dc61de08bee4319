// The record offsets of a language file come out the same however the file
// is cut into the pieces that are fed.
#include "utility/PromptRecordWalker.h"

#include <gtest/gtest.h>

#include <vector>

#include "formats/LittleEndian.h"

namespace qv {
namespace {

// Prompts of these text lengths (second parts of 3 bytes), the count as
// given.
std::vector<std::uint8_t> languageFile(std::uint16_t count, const std::vector<int>& lengths) {
    std::vector<language::Prompt> prompts;
    for (int length : lengths) {
        prompts.push_back({7, 15, std::string(static_cast<std::size_t>(length), 'T'), "SSS"});
    }
    std::vector<std::uint8_t> bytes = language::encodeFile("Deutsch", "", prompts);
    // Overwrites the count in the encoded header, so a case can claim fewer prompts than the file
    // stores, or none.
    writeU16(bytes.data() + language::kPromptCount, count);
    return bytes;
}

// Feeds the first cut bytes in one call and the rest in steps of 7. A record header takes 8 bytes,
// so past the cut each one is split between calls. The walker carries its state from call to call,
// so the caller passes a new one and can query it afterwards.
std::vector<std::uint64_t> offsetsFedInPieces(const std::vector<std::uint8_t>& file,
                                              std::size_t cut, PromptRecordWalker& walker) {
    std::vector<std::uint64_t> offsets;
    auto found = [&offsets](std::uint64_t offset) { offsets.push_back(offset); };
    const std::size_t first = std::min(cut, file.size());
    walker.take(file.data(), first, found);
    for (std::size_t at = first; at < file.size(); at += 7) {
        walker.take(file.data() + at, std::min<std::size_t>(7, file.size() - at), found);
    }
    return offsets;
}

TEST(PromptRecordWalker, EveryCutGivesTheSameOffsets) {
    const std::vector<std::uint8_t> file = languageFile(4, {0, 5, 12, 1});
    // Each record takes 8 bytes plus its text plus 3: 815 + 11 = 826, + 16 = 842, + 23 = 865.
    const std::vector<std::uint64_t> expected = {815, 826, 842, 865};
    // Cut 0 begins with an empty piece; a cut at the file's size feeds everything in one call.
    for (std::size_t cut = 0; cut <= file.size(); ++cut) {
        PromptRecordWalker walker;
        EXPECT_EQ(offsetsFedInPieces(file, cut, walker), expected) << "cut at " << cut;
        EXPECT_TRUE(walker.headerComplete());
        EXPECT_EQ(walker.promptCount(), 4);
        EXPECT_EQ(walker.languageName(), "Deutsch");
    }
}

struct WalkCase {
    const char* comment;
    std::vector<std::uint8_t> file;
    std::vector<std::uint64_t> offsets;
};

TEST(PromptRecordWalker, StopsAtTheCountOrTheEndOfTheFile) {
    std::vector<std::uint8_t> cutInHeader = languageFile(3, {2, 2, 2});
    // Keeps the first record, 8 + 2 + 3 = 13 bytes, and 5 of the second one's 8 header bytes; the
    // offset 828 must then not be reported.
    cutInHeader.resize(815 + 13 + 5);
    const WalkCase cases[] = {
        {"fewer prompts counted than stored", languageFile(2, {2, 2, 2}), {815, 828}},
        {"a count of 0", languageFile(0, {2}), {}},
        {"the file ends inside a record header", cutInHeader, {815}},
        {"a record longer than 32767 bytes", languageFile(2, {40000, 1}), {815, 815 + 8 + 40003}},
    };
    for (const WalkCase& c : cases) {
        PromptRecordWalker walker;
        // Only the file with the 40000-byte text is longer than 4096, so the others arrive in a
        // single call.
        EXPECT_EQ(offsetsFedInPieces(c.file, 4096, walker), c.offsets) << c.comment;
    }
}

TEST(PromptRecordWalker, AHeaderCutShortIsIncomplete) {
    std::vector<std::uint8_t> file = languageFile(1, {1});
    PromptRecordWalker walker;
    // One byte short of the 815 that precede the first record.
    walker.take(file.data(), 814, [](std::uint64_t) { ADD_FAILURE() << "no record"; });
    EXPECT_FALSE(walker.headerComplete());
    EXPECT_EQ(walker.promptCount(), 0);
}

}  // namespace
}  // namespace qv
