// What the host makes of what it learns of a caller's terminal: the cursor
// position reports taken out of the caller's input wherever it is cut, the
// description of the facts and options, the families of terminal types,
// the locale's character set and an SSH caller's address.
#include "bbshost/wire/TerminalDetection.h"

#include <gtest/gtest.h>

#include "bbshost/session/SshCaller.h"

namespace qv {
namespace {

// Keys around a report; an Esc of its own, a key sequence that is no report,
// an Esc at the end; a second report taken out too, the first one counts.
TEST(CursorReportFilter, TakesReportsOutWhereverTheInputIsCut) {
    // With the whole input passed, the filter takes out ESC[12;3R and ESC[5;9R, 13 of the 23
    // bytes, and the other 10 stay in their order. ESC[A opens like a report but ends in A, so it
    // must come through whole.
    const std::string input = "a\x1b[12;3Rb\x1b[Ac\x1bx\x1b[5;9Rd\x1b";
    const std::string keys = "ab\x1b[Ac\x1bxd\x1b";
    // Two cuts give three pieces, some of them empty: 300 ways for 23 bytes. A report is thus also
    // split inside its numbers and right after its Esc, and the filter must carry its state from
    // one feed to the next.
    for (std::size_t cut = 0; cut <= input.size(); ++cut) {
        for (std::size_t second = cut; second <= input.size(); ++second) {
            CursorReportFilter filter;
            std::string passed;
            filter.feed(input.substr(0, cut), passed);
            filter.feed(input.substr(cut, second - cut), passed);
            filter.feed(input.substr(second), passed);
            // The last byte is an Esc that could still begin a report. Release ends the wait for
            // more input, so that this Esc is among the keys compared.
            filter.release(passed);
            ASSERT_EQ(passed, keys) << "cut at " << cut << " and " << second;
            // The column is that of the first report, 3, and the later 9 does not replace it.
            EXPECT_EQ(filter.column(), 3);
        }
    }
}

TEST(CursorReportFilter, ALongOrMalformedReportPassesAsData) {
    // Each input misses the form in its own way: a column of 13 digits, no numbers at all, one
    // number only, and a column far too large. None of them may set a column.
    for (const std::string input :
         {"\x1b[1;2345678901234R", "\x1b[;R", "\x1b[7R", "\x1b[1;99999R"}) {
        CursorReportFilter filter;
        std::string passed;
        filter.feed(input, passed);
        filter.release(passed);
        // The message leaves out the leading Esc, so that a failure prints text and not a control
        // sequence.
        EXPECT_FALSE(filter.column()) << input.substr(1);
    }
}

TEST(DescribeTerminal, OptionsWinThenTheProbeThenWhatWasAnnounced) {
    using G = GlyphEncoding;
    using C = ColourForm;
    struct Case {
        const char* what;
        std::optional<G> given;
        // The table fills the facts by position: the first is the terminal's type, the second the
        // locale's glyphs, the last the cursor column reported after the probe, where 2 means
        // UTF-8 and 3 code page 437.
        TerminalFacts facts;
        G glyphs;
        C colours;
    };
    // Glyphs and colours are settled apart. With --utf8 and column 3 the glyphs follow the option,
    // but the colours still follow the answer, kBoldBright. A known type decides the colours over
    // the answer, as the SyncTERM and XTERM rows show.
    const Case cases[] = {
        {"nothing learned", std::nullopt, {}, G::kCp437, C::kBoldBright},
        {"a UTF-8 answer",
         std::nullopt,
         {std::nullopt, std::nullopt, std::nullopt, 2},
         G::kUtf8,
         C::kBrightCodes},
        {"a code page 437 answer",
         std::nullopt,
         {std::nullopt, std::nullopt, std::nullopt, 3},
         G::kCp437,
         C::kBoldBright},
        {"--cp437 over a UTF-8 answer",
         G::kCp437,
         {std::nullopt, std::nullopt, std::nullopt, 2},
         G::kCp437,
         C::kBrightCodes},
        {"--utf8 over a code page 437 answer",
         G::kUtf8,
         {std::nullopt, G::kCp437, std::nullopt, 3},
         G::kUtf8,
         C::kBoldBright},
        {"the locale without an answer",
         std::nullopt,
         {"xterm-256color", G::kUtf8, {}, {}},
         G::kUtf8,
         C::kBrightCodes},
        {"the answer over the locale",
         std::nullopt,
         {std::nullopt, G::kUtf8, {}, 3},
         G::kCp437,
         C::kBoldBright},
        {"a BBS terminal's type over a UTF-8 answer",
         std::nullopt,
         {"SyncTERM", {}, {}, 2},
         G::kUtf8,
         C::kBoldBright},
        {"an xterm that answers as code page 437",
         std::nullopt,
         {"XTERM", {}, {}, 3},
         G::kCp437,
         C::kBrightCodes},
    };
    for (const Case& c : cases) {
        const CallerTerminal terminal = describeTerminal(TerminalKind::kAnsi, c.given, c.facts);
        EXPECT_EQ(terminal.glyphs, c.glyphs) << c.what;
        EXPECT_EQ(terminal.colours, c.colours) << c.what;
    }
}

TEST(TerminalTypes, FamiliesAreKnownByTheStartOfTheName) {
    // Case does not matter, and a suffix after the family's name is allowed. A type of no known
    // family gives no form at all, not a default one.
    const std::pair<const char*, std::optional<ColourForm>> cases[] = {
        {"xterm-256color", ColourForm::kBrightCodes},
        {"XTERM", ColourForm::kBrightCodes},
        {"tmux-256color", ColourForm::kBrightCodes},
        {"screen.xterm-256color", ColourForm::kBrightCodes},
        {"alacritty", ColourForm::kBrightCodes},
        {"ANSI", ColourForm::kBoldBright},
        {"ANSI-BBS", ColourForm::kBoldBright},
        {"PCANSI", ColourForm::kBoldBright},
        {"syncterm", ColourForm::kBoldBright},
        {"vt100", ColourForm::kBoldBright},
        {"stterm", std::nullopt},
        {"dumb", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& [type, form] : cases) {
        EXPECT_EQ(colourFormOfType(type), form) << type;
    }
}

TEST(TerminalSizes, SmallerThanEightyByTwentyFourEitherWayIsTooSmall) {
    // One short side is enough, and 80 by 24 itself still fits.
    EXPECT_TRUE(tooSmall(TerminalSize{60, 20}));
    EXPECT_TRUE(tooSmall(TerminalSize{79, 50}));
    EXPECT_TRUE(tooSmall(TerminalSize{132, 23}));
    EXPECT_FALSE(tooSmall(TerminalSize{80, 24}));
    EXPECT_FALSE(tooSmall(TerminalSize{132, 43}));
    // A size that was never learned does not count as too small.
    EXPECT_FALSE(tooSmall(std::nullopt));
}

TEST(SshCallerAddress, TheAddressAndPortOfTheClient) {
    // The value has four fields parted by spaces, the client's address and port first. Two fields
    // alone are refused, and so are four whose first is not an address.
    const std::pair<const char*, std::optional<std::string>> cases[] = {
        {"192.0.2.7 50112 192.0.2.1 22", "192.0.2.7 port 50112"},
        {"2001:db8::5 40000 2001:db8::1 2222", "2001:db8::5 port 40000"},
        {"192.0.2.7 50112", std::nullopt},
        {"192.0.2.7;rm 1 2 3", std::nullopt},
        {"\x1b[2J 1 2 3", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& [value, address] : cases) {
        EXPECT_EQ(sshCallerAddress(value), address) << value;
    }
}

}  // namespace
}  // namespace qv
