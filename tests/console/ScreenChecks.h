// Rendering byte streams through the interpreter onto an emulated screen,
// and pictures of the screen that failing tests print.
#pragma once

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "console/TerminalInterpreter.h"
#include "platform/PcScreen.h"

namespace qv {

// Bytes with NULs kept: "A\0B"_bytes has three.
inline std::string operator""_bytes(const char* text, std::size_t length) {
    return std::string(text, length);
}

inline std::string repeated(std::string_view piece, int times) {
    std::string out;
    for (int i = 0; i < times; ++i) {
        out.append(piece);
    }
    return out;
}

// The characters of a screen row, trailing spaces cut.
inline std::string rowText(const PcScreen& screen, int row) {
    const std::uint8_t* cells = screen.visibleCells();
    if (cells == nullptr) {
        return {};
    }
    std::string text;
    for (int column = 0; column < screen.columns(); ++column) {
        text.push_back(static_cast<char>(cells[(row * screen.columns() + column) * 2]));
    }
    text.erase(text.find_last_not_of(' ') + 1);
    return text;
}

inline std::uint8_t attributeAt(const PcScreen& screen, int column, int row) {
    return screen.visibleCells()[(row * screen.columns() + column) * 2 + 1];
}

inline std::uint8_t charAt(const PcScreen& screen, int column, int row) {
    return screen.visibleCells()[(row * screen.columns() + column) * 2];
}

// Every row that is not blank: its text (control bytes as '.'), and under it
// the attribute of each cell that is not 07h.
inline std::string screenPicture(const PcScreen& screen) {
    std::string picture = "\n";
    for (int row = 0; row < PcScreen::kRows && screen.visibleCells() != nullptr; ++row) {
        std::string text;
        std::string attributes;
        bool plain = true;
        for (int column = 0; column < screen.columns(); ++column) {
            const std::uint8_t ch = charAt(screen, column, row);
            const std::uint8_t attribute = attributeAt(screen, column, row);
            text.push_back(ch < 0x20 || ch >= 0x7F ? '.' : static_cast<char>(ch));
            char hex[4];
            std::snprintf(hex, sizeof hex, "%02X", attribute);
            attributes += attribute == 0x07 ? std::string("  ") : std::string(hex);
            plain = plain && attribute == 0x07;
        }
        text.erase(text.find_last_not_of(' ') + 1);
        if (text.empty() && plain) {
            continue;
        }
        char label[16];
        std::snprintf(label, sizeof label, "%2d |", row);
        picture += label + text + "\n";
        if (!plain) {
            attributes.erase(attributes.find_last_not_of(' ') + 1);
            picture += "   attr " + attributes + "\n";
        }
    }
    return picture;
}

// A screen in a mode, with an interpreter over a window of it that has taken
// a byte stream and flushed its last run. The interpreter stays alive, so
// its window's cursor and attribute can be read.
struct Rendered {
    static constexpr WindowRect kWholeScreen{0, 0, 80, 25};

    explicit Rendered(std::string_view input, const WindowRect& rect = kWholeScreen,
                      std::uint8_t mode = 3)
        : screen(std::make_unique<PcScreen>()) {
        if (mode != 3) {
            screen->setMode(mode);
        }
        interpreter = std::make_unique<TerminalInterpreter>(*screen, rect, 0);
        feed(input);
    }

    void feed(std::string_view input) {
        interpreter->feed(reinterpret_cast<const std::uint8_t*>(input.data()), input.size());
        interpreter->flush();
    }

    const TextWindow& window() const { return interpreter->window(); }
    std::string row(int r) const { return rowText(*screen, r); }
    std::string picture() const { return screenPicture(*screen); }

    std::unique_ptr<PcScreen> screen;
    std::unique_ptr<TerminalInterpreter> interpreter;
};

// One stream and what it must leave: the text of the rows from the top
// (every row after them blank), the window's cursor, and, when not negative,
// the window's attribute.
struct StreamCase {
    const char* what;
    std::string input;
    std::vector<std::string> rows;
    int cursorX;
    int cursorY;
    int attribute = -1;
};

// A cell that a case must leave: (x, y) holds ch in attribute.
struct CellCase {
    const char* what;
    std::string input;
    int x;
    int y;
    std::uint8_t ch;
    std::uint8_t attribute;
};

// Renders each case on a fresh screen and checks it, printing the input and
// a picture of the screen when it fails.
inline void expectStreams(const std::vector<StreamCase>& cases,
                          const WindowRect& rect = Rendered::kWholeScreen) {
    for (const StreamCase& c : cases) {
        Rendered rendered(c.input, rect);
        SCOPED_TRACE(::testing::Message()
                     << c.what << ": " << ::testing::PrintToString(c.input) << rendered.picture());
        for (int r = 0; r < rendered.window().height(); ++r) {
            const std::string expected =
                r < static_cast<int>(c.rows.size()) ? c.rows[static_cast<std::size_t>(r)] : "";
            EXPECT_EQ(rendered.row(rect.top + r), expected) << "row " << r;
        }
        EXPECT_EQ(rendered.window().cursorX(), c.cursorX);
        EXPECT_EQ(rendered.window().cursorY(), c.cursorY);
        if (c.attribute >= 0) {
            EXPECT_EQ(int{rendered.window().attribute()}, c.attribute);
        }
    }
}

inline void expectCells(const std::vector<CellCase>& cases) {
    for (const CellCase& c : cases) {
        Rendered rendered(c.input);
        SCOPED_TRACE(::testing::Message()
                     << c.what << ": " << ::testing::PrintToString(c.input) << rendered.picture());
        EXPECT_EQ(int{charAt(*rendered.screen, c.x, c.y)}, int{c.ch});
        EXPECT_EQ(int{attributeAt(*rendered.screen, c.x, c.y)}, int{c.attribute});
    }
}

}  // namespace qv
