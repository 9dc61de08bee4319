// A lower bound of the bytes that bring one screen to the next: each cell
// that looks different costs its glyph, each run of such cells in a row the
// cheapest cursor move from where the last run ended, and each change of
// colour between cells drawn one after the other the cheapest colour form;
// a blank takes any colour of its background. For AVATAR a run of four or
// more equal cells costs the three bytes of ^Y; last, the cheapest move from
// where the drawing ended to the module's cursor. The forms are those the
// host may use (TerminalForms); nothing else is counted (no clear to the end
// of a line, no clear screen).
#pragma once

#include <cstddef>

#include "bbshost/screen/ScreenImage.h"
#include "bbshost/screen/TerminalForms.h"
#include "bbshost/screen/TerminalKind.h"

namespace qv {

class LowerBound {
  public:
    explicit LowerBound(TerminalKind kind) : forms_(*formsOf(kind)) {}

    // The bound from the screen before to the screen after with the cursor
    // at cursor; the cursor and colour carry over to the next step.
    std::size_t step(const ScreenImage& before, const ScreenImage& after, ScreenPosition cursor);

  private:
    const TerminalForms& forms_;
    TerminalState state_;
};

}  // namespace qv
