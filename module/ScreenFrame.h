// The fixed parts of the module's 80 x 24 screen around the list area: the
// banner (row 1), the title rule (row 2), the status rule (row 23) and the
// key help line (row 24); the full redraw and the fade of the closing text.
#pragma once

#include <cstdint>
#include <string_view>

#include "classlib/ListView.h"
#include "host/HostServices.h"
#include "module/ModuleSettings.h"

namespace qv {

constexpr int kTitleRow = 2;
constexpr int kStatusRow = 23;
constexpr int kKeyHelpRow = 24;
constexpr std::uint8_t kRuleChar = 196;
constexpr std::string_view kTitleCaption = "download top files";
constexpr std::string_view kMoreCaption = "more";
constexpr std::string_view kEndCaption = "end of list";

// Colour 0, clear screen, banner, title rule, list page, status rule, key help.
void redrawScreen(HostServices& host, ListView& view, StatusPrompt& status);
// Row 1: the product, the module and a notice, each in its colour.
void drawBanner(HostServices& host);
// (75 - n) rule characters, "(", the caption cut to n <= 70 characters, ")"
// and two rule characters: 79 columns whatever the caption.
void drawRuleLine(HostServices& host, std::string_view caption, int row, std::uint8_t lineColour,
                  std::uint8_t captionColour);
// The status rule: "more" while the last entry is not on screen, else
// "end of list".
void drawStatusRule(HostServices& host, bool more);
// Row 24: the status prompt when one is in use, else the key help pieces.
void drawKeyHelp(HostServices& host, StatusPrompt& status);
// Writes text at (column, row) five times in the fade colours 8, 7, 15, 7, 8,
// pausing 125 milliseconds after each.
void showFaded(HostServices& host, std::string_view text, int column, int row);

}  // namespace qv
