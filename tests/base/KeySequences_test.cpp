// The key-sequence table: each form once, each well made, and what a lookup
// finds in the families it is asked for.
#include "base/KeySequences.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace qv {
namespace {

// A lookup that misses with this set shows that the form is in none of these five families, not
// merely filtered out by the choice of one.
constexpr KeyFamilies kAllFamilies =
    familyBit(KeyFamily::kCommon) | familyBit(KeyFamily::kRxvtModified) |
    familyBit(KeyFamily::kModuleForm) | familyBit(KeyFamily::kKeypadDigit) |
    familyBit(KeyFamily::kKeypadOperator);

// The form with its Esc shown as "Esc", for a failing row.
std::string shown(std::string_view sent) {
    std::string text(sent);
    if (!text.empty() && text[0] == '\x1b') {
        text.replace(0, 1, "Esc ");
    }
    return text;
}

TEST(KeySequences, NoFormIsListedTwice) {
    // The views compare by their characters, not by address, and the family is no part of the key:
    // a form listed once in each of two families fails as well.
    std::set<std::string_view> forms;
    for (const KeySequence& row : kKeySequences) {
        EXPECT_TRUE(forms.insert(row.sent).second) << shown(row.sent);
    }
}

// Esc, [ or O, the decimal number of a CSI n ~, and a final byte (ECMA-48's
// 40h..7Eh); a character only for a keypad key, and a keypad key never with
// a modifier.
TEST(KeySequences, EveryFormIsCsiOrSs3WithoutAModifier) {
    for (const KeySequence& row : kKeySequences) {
        const std::string_view sent = row.sent;
        // Fatal, unlike the checks below: sent[1] needs a second byte, and size() - 3 would wrap
        // around for a shorter form. A failure ends the whole test, so later rows go unchecked.
        ASSERT_GE(sent.size(), 3u) << shown(sent);
        EXPECT_EQ(sent[0], '\x1b') << shown(sent);
        EXPECT_TRUE(sent[1] == '[' || sent[1] == 'O') << shown(sent);
        // What lies between the two-byte introducer and the final byte: "15" for "\x1b[15~",
        // nothing for "\x1b[A". A modifier as in "\x1b[1;5A" leaves "1;5", which the digit check
        // refuses because of the semicolon.
        const std::string_view middle = sent.substr(2, sent.size() - 3);
        EXPECT_EQ(middle.find_first_not_of("0123456789"), std::string_view::npos) << shown(sent);
        EXPECT_TRUE(middle.empty() || sent.back() == '~') << shown(sent);
        EXPECT_TRUE(sent.back() >= 0x40 && sent.back() <= 0x7E) << shown(sent);
        // Comparing the two conditions checks both directions: a character key must carry a
        // character, and any other key must have 0.
        EXPECT_EQ(row.key == TerminalKey::kCharacter, row.character != 0) << shown(sent);
        EXPECT_FALSE(row.key == TerminalKey::kCharacter && row.modifiable) << shown(sent);
    }
}

// Where found is false, key and character are not compared; the rows put kUp and 0 there as
// fillers.
struct LookupCase {
    const char* what;
    std::string_view sent;
    KeyFamilies families;
    bool found;
    TerminalKey key;
    char character;
};

// Some forms appear twice with different families, so that only the family can decide the result:
// "\x1b[a" is found under kRxvtModified and missed under kCommon.
const LookupCase kLookupCases[] = {
    {"Up", "\x1b[A", kAllFamilies, true, TerminalKey::kUp, 0},
    {"application Left", "\x1bOD", familyBit(KeyFamily::kCommon), true, TerminalKey::kLeft, 0},
    {"VT Home", "\x1b[1~", familyBit(KeyFamily::kCommon), true, TerminalKey::kHome, 0},
    {"rxvt End", "\x1b[8~", familyBit(KeyFamily::kCommon), true, TerminalKey::kEnd, 0},
    {"PgUp", "\x1b[5~", kAllFamilies, true, TerminalKey::kPgUp, 0},
    {"PgDn", "\x1b[6~", kAllFamilies, true, TerminalKey::kPgDn, 0},
    {"rxvt Shift Up", "\x1b[a", familyBit(KeyFamily::kRxvtModified), true, TerminalKey::kUp, 0},
    {"rxvt Shift Up, not common", "\x1b[a", familyBit(KeyFamily::kCommon), false, TerminalKey::kUp,
     0},
    {"module End", "\x1b[K", familyBit(KeyFamily::kModuleForm), true, TerminalKey::kEnd, 0},
    {"module Del, not common", "\x1b[S", familyBit(KeyFamily::kCommon), false, TerminalKey::kUp, 0},
    {"keypad 0", "\x1bOp", familyBit(KeyFamily::kKeypadDigit), true, TerminalKey::kCharacter, '0'},
    {"keypad Enter", "\x1bOM", familyBit(KeyFamily::kKeypadDigit), true, TerminalKey::kCharacter,
     '\r'},
    {"keypad +", "\x1bOk", familyBit(KeyFamily::kKeypadOperator), true, TerminalKey::kCharacter,
     '+'},
    {"keypad +, not a digit", "\x1bOk", familyBit(KeyFamily::kKeypadDigit), false, TerminalKey::kUp,
     0},
    {"F1", "\x1bOP", kAllFamilies, false, TerminalKey::kUp, 0},
    {"F5", "\x1b[15~", kAllFamilies, false, TerminalKey::kUp, 0},
    {"with its modifier", "\x1b[1;5A", kAllFamilies, false, TerminalKey::kUp, 0},
    {"no family", "\x1b[A", 0, false, TerminalKey::kUp, 0},
};

TEST(KeySequences, LookupFindsAFormOnlyInTheFamiliesAskedFor) {
    for (const LookupCase& c : kLookupCases) {
        const KeySequence* row = findKeySequence(c.sent, c.families);
        // Compares presence first, so that a wrong hit or miss stops the test with the row's name;
        // the null check after it is for rows that rightly find nothing.
        ASSERT_EQ(row != nullptr, c.found) << c.what;
        if (row != nullptr) {
            EXPECT_EQ(row->key, c.key) << c.what;
            EXPECT_EQ(row->character, c.character) << c.what;
        }
    }
}

}  // namespace
}  // namespace qv
