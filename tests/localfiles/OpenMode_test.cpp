// The fopen mode texts the local binding accepts.
#include "localfiles/OpenMode.h"

#include <gtest/gtest.h>

namespace qv {
namespace {

// Runs parseOpenMode over a table of fopen mode texts and compares the result with the flags in
// the row. A row first says whether the mode must parse at all; when it must not, the loop moves
// on before the flags, so the false values in rejected rows are fillers that nothing compares.
struct ModeCase {
    const char* mode;
    bool valid;
    bool read, write, append, create, truncate, text;
    // Comes last and has a default, so a row may stop at the text column and still expect false
    // here.
    bool exclusive = false;
};

TEST(OpenMode, ParsesCModes) {
    // Without b or t a mode is text, so r and rt expect the same flags. The + may stand before or
    // after b: r+b and rb+ match.
    const ModeCase cases[] = {
        // mode   valid  read   write  append create trunc  text
        {"r", true, true, false, false, false, false, true},
        {"rb", true, true, false, false, false, false, false},
        {"rt", true, true, false, false, false, false, true},
        {"r+", true, true, true, false, false, false, true},
        {"r+b", true, true, true, false, false, false, false},
        {"rb+", true, true, true, false, false, false, false},
        {"w", true, false, true, false, true, true, true},
        {"wb", true, false, true, false, true, true, false},
        {"w+", true, true, true, false, true, true, true},
        {"a", true, false, true, true, true, false, true},
        {"at", true, false, true, true, true, false, true},
        {"a+b", true, true, true, true, true, false, false},
        {"wx", true, false, true, false, true, true, true, true},
        {"wtx", true, false, true, false, true, true, true, true},
        {"wbx", true, false, true, false, true, true, false, true},
        {"w+x", true, true, true, false, true, true, true, true},
        {"rx", false, false, false, false, false, false, false},  // x only makes a file
        {"ax", false, false, false, false, false, false, false},
        {"", false, false, false, false, false, false, false},
        {"x", false, false, false, false, false, false, false},
        {"rw", false, false, false, false, false, false, false},
        {"rbt", false, false, false, false, false, false, false},  // binary and text at once
        {"R", false, false, false, false, false, false, false},
    };
    for (const ModeCase& c : cases) {
        SCOPED_TRACE(c.mode);
        const std::optional<OpenMode> parsed = parseOpenMode(c.mode);
        // Ends the whole test on a mismatch. Past it, an empty result means a row that was rightly
        // rejected, which must be skipped before parsed is dereferenced.
        ASSERT_EQ(parsed.has_value(), c.valid);
        if (!parsed) {
            continue;
        }
        EXPECT_EQ(parsed->access.read, c.read);
        EXPECT_EQ(parsed->access.write, c.write);
        EXPECT_EQ(parsed->access.append, c.append);
        EXPECT_EQ(parsed->access.create, c.create);
        EXPECT_EQ(parsed->access.truncate, c.truncate);
        EXPECT_EQ(parsed->text, c.text);
        EXPECT_EQ(parsed->access.exclusive, c.exclusive);
    }
}

}  // namespace
}  // namespace qv
