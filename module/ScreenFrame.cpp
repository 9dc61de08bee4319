/*
 * Draws the fixed rows around the list and the fading text, all through HostServices. A full
 * redraw goes from top to bottom, with the list page between the two rules. Banner and key help
 * are tables of coloured pieces written by one helper, and both rules share one routine that
 * differs only in caption and row. Nothing is remembered between calls, so each routine sets its
 * own cursor position and the colours it needs.
 */
#include "module/ScreenFrame.h"

#include <algorithm>
#include <string>

namespace qv {

namespace {

struct ColouredText {
    std::string_view text;
    std::uint8_t colour;
};

constexpr ColouredText kBanner[] = {
    {"Velmorant v3.0r1 ", 9},
    {"[quorvik module] ", 5},
    {"the board's most downloaded files", 8},
};

constexpr ColouredText kKeyHelp[] = {
    {"(", 1},
    {"esc", 9},
    {") done  (", 1},
    {"space", 9},
    {") toggle  (", 1},
    {"s", 9},
    {")set  (", 1},
    {"r", 9},
    {")eset  (", 1},
    {"enter", 9},
    {") get  (", 1},
    {"g", 9},
    {")et tagged  (", 1},
    {"d", 9},
    {")raw", 1},
};

constexpr std::uint8_t kFadeColours[] = {8, 7, 15, 7, 8};
constexpr std::uint32_t kFadePause = 125;
constexpr std::size_t kMaxCaption = 70;
constexpr std::uint8_t kRuleLineColour = 1;
constexpr std::uint8_t kRuleCaptionColour = 5;

// N is deduced from the table, so pieces can be added to or removed from either table without a
// separate count to maintain.
template <std::size_t N>
void writePieces(HostServices& host, const ColouredText (&pieces)[N]) {
    for (const ColouredText& piece : pieces) {
        host.setColour(piece.colour);
        host.writeText(piece.text);
    }
}

void writeRule(HostServices& host, std::size_t length) {
    for (std::size_t i = 0; i < length; ++i) {
        host.writeChar(kRuleChar);
    }
}

}  // namespace

void redrawScreen(HostServices& host, ListView& view, StatusPrompt& status) {
    host.setColour(0);
    host.clearScreen();
    drawBanner(host);
    drawRuleLine(host, kTitleCaption, kTitleRow, kRuleLineColour, kRuleCaptionColour);
    view.drawPage();
    // Asked after drawPage, so the rule describes the page just drawn; a lastShown of 0 selects
    // the "more" caption.
    drawStatusRule(host, view.lastShown() == 0);
    drawKeyHelp(host, status);
}

void drawBanner(HostServices& host) {
    host.moveCursor(1, 1);
    writePieces(host, kBanner);
}

void drawRuleLine(HostServices& host, std::string_view caption, int row, std::uint8_t lineColour,
                  std::uint8_t captionColour) {
    host.setColour(lineColour);
    host.moveCursor(1, row);
    // The cut also protects the unsigned subtraction below, which would wrap for a caption over 75
    // characters. "download top files" has 18, giving 57 + 1 + 18 + 1 + 2 = 79 columns.
    const std::string_view shown = caption.substr(0, std::min(caption.size(), kMaxCaption));
    writeRule(host, 75 - shown.size());
    host.writeChar('(');
    host.setColour(captionColour);
    host.writeText(shown);
    host.setColour(lineColour);
    host.writeChar(')');
    writeRule(host, 2);
}

void drawStatusRule(HostServices& host, bool more) {
    drawRuleLine(host, more ? kMoreCaption : kEndCaption, kStatusRow, kRuleLineColour,
                 kRuleCaptionColour);
}

void drawKeyHelp(HostServices& host, StatusPrompt& status) {
    host.moveCursor(1, kKeyHelpRow);
    // The prompt replaces the key help rather than joining it; prompts is dereferenced on the
    // strength of inUse() alone.
    if (status.inUse()) {
        status.prompts->showPrompt(host, status.number);
        return;
    }
    writePieces(host, kKeyHelp);
}

void showFaded(HostServices& host, std::string_view text, int column, int row) {
    for (std::uint8_t colour : kFadeColours) {
        // Writing moves the cursor, so each pass returns to the start to overwrite the same text.
        // The five pauses add up to 625 milliseconds.
        host.moveCursor(column, row);
        host.setColour(colour);
        host.writeText(text);
        host.pause(kFadePause);
    }
}

}  // namespace qv
