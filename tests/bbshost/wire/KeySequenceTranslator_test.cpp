// The key translator alone: what each terminal's sequence becomes for the
// module's decoder, what is dropped, and what a lone Esc gives.
#include "bbshost/wire/KeySequenceTranslator.h"

#include <gtest/gtest.h>

#include "tests/bbshost/KeySequenceCases.h"

namespace qv {
namespace {

// The keys for bytes fed one at a time, with what is held at the end
// released.
std::string translated(const std::string& bytes) {
    KeySequenceTranslator translator;
    std::string keys;
    for (char c : bytes) {
        translator.feed(static_cast<std::uint8_t>(c), keys);
    }
    translator.release(keys);
    return keys;
}

class TranslatedSequence : public ::testing::TestWithParam<KeySequenceCase> {};

TEST_P(TranslatedSequence, ReachesTheModuleInItsForm) {
    const KeySequenceCase& c = GetParam();
    EXPECT_EQ(translated(c.sent), c.module);
    // Between keys, and after a key of its own, the same.
    EXPECT_EQ(translated("a" + c.sent + "b" + c.sent), "a" + c.module + "b" + c.module);
}

INSTANTIATE_TEST_SUITE_P(Keys, TranslatedSequence, ::testing::ValuesIn(kKeySequenceCases),
                         NamedBy<&KeySequenceCase::what>());

TEST(KeySequenceTranslator, HoldsAnUnfinishedSequenceUntilItEndsOrIsReleased) {
    KeySequenceTranslator translator;
    std::string keys;
    for (char c : std::string("\x1b[1;5")) {
        translator.feed(static_cast<std::uint8_t>(c), keys);
        EXPECT_TRUE(translator.holding());
    }
    EXPECT_EQ(keys, "");
    translator.feed('F', keys);
    EXPECT_FALSE(translator.holding());
    EXPECT_EQ(keys, "\x1b[K");

    keys.clear();
    translator.feed(0x1b, keys);
    translator.feed('[', keys);
    translator.release(keys);
    EXPECT_FALSE(translator.holding());
    EXPECT_EQ(keys, "\x1b[");
}

TEST(KeySequenceTranslator, ResetForgetsWhatIsHeld) {
    KeySequenceTranslator translator;
    std::string keys;
    translator.feed(0x1b, keys);
    translator.reset();
    translator.feed('A', keys);
    EXPECT_EQ(keys, "A");
}

// What is not a finished key sequence: Esc with a key of its own, broken
// sequences, and a sequence too long to keep.
TEST(KeySequenceTranslator, EscWithoutASequenceAndBrokenSequences) {
    const std::pair<std::string, std::string> cases[] = {
        // Alt-x, and two Escs: each Esc as it came.
        {"\x1bx", "\x1bx"},
        {"\x1b\x1b", "\x1b\x1b"},
        // Esc cuts a sequence short and starts one of its own.
        {"\x1b[1\x1b[A", "\x1b[A"},
        // A control byte cuts a sequence short and goes on as itself.
        {"\x1b[2\rz", "\rz"},
        {"\x1bO\x7f", "\x7f"},
        // Parameters past what is kept still end in a dropped sequence.
        {"\x1b[" + std::string(100, '1') + "~q", "q"},
        // Released while still unfinished: the bytes kept, as they came.
        {"\x1b[" + std::string(100, '1'), "\x1b[" + std::string(14, '1')},
    };
    for (const auto& [sent, module] : cases) {
        EXPECT_EQ(translated(sent), module) << printable(sent);
    }
}

}  // namespace
}  // namespace qv
