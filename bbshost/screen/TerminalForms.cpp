/*
 * Builds the byte strings that move the cursor, set the colour and clear the screen on ANSI and
 * AVATAR terminals, choosing short forms over long ones. Motions puts a move together from the
 * steps a kind supplies; AnsiForms and AvatarForms each own one and add colours and clearing.
 * move, colour and clearScreen append to out and record the result in TerminalState. The next form
 * is chosen from that record, so bytes that change the cursor or colour without updating it would
 * make later moves and colours come out wrong.
 */
#include "bbshost/screen/TerminalForms.h"

#include <array>

#include "base/ControlBytes.h"
#include "base/TextAttribute.h"

namespace qv {

namespace {

using namespace control;

using attribute::kBackground;
using attribute::kBlink;
using attribute::kBright;
using attribute::kForeground;
// What SGR 0 leaves in force.
constexpr std::uint8_t kResetAttribute = attribute::kNormal;

// PC colour numbers to ANSI ones.
constexpr const std::array<std::uint8_t, 8>& kAnsiColour = attribute::kSwapRedAndBlue;

// A tie goes to a, so the order of the arguments states the preference.
const std::string& shorter(const std::string& a, const std::string& b) {
    return b.size() < a.size() ? b : a;
}

std::string times(int count, const std::string& form) {
    std::string all;
    for (int i = 0; i < count; ++i) {
        all += form;
    }
    return all;
}

// The moves a kind offers, from which the cheapest is put together.
class Motions {
  public:
    virtual ~Motions() = default;
    virtual std::string absolute(ScreenPosition to) const = 0;
    virtual std::string up(int count) const = 0;
    virtual std::string down(int count) const = 0;
    virtual std::string left(int count) const = 0;
    virtual std::string right(int count) const = 0;

    // Weighs three routes: the absolute address, a sideways move plus a vertical one, and CR plus
    // a move from column 1 plus the vertical one. From column 10, row 5 to column 1, row 6 on
    // ANSI, the address takes 4 bytes (Esc [ 6 H), the sideways route 5 and CR LF 2, so CR LF is
    // sent.
    std::string cheapest(std::optional<ScreenPosition> from, ScreenPosition to) const {
        const std::string direct = absolute(to);
        // Relative steps and even CR depend on where the cursor is, so an unknown position leaves
        // the absolute form alone.
        if (!from) {
            return direct;
        }
        if (*from == to) {
            return {};
        }
        std::string vertical;
        if (to.row < from->row) {
            vertical = up(from->row - to.row);
        } else if (to.row > from->row) {
            vertical = down(to.row - from->row);
        }
        const std::string across = horizontal(from->column, to.column);
        const std::string fromStart =
            std::string(1, static_cast<char>(kCarriageReturn)) + horizontal(1, to.column);
        return shorter(direct, shorter(across, fromStart) + vertical);
    }

  private:
    std::string horizontal(int from, int to) const {
        if (to < from) {
            return left(from - to);
        }
        return to > from ? right(to - from) : std::string();
    }
};

std::string csi(const std::string& parameters, char final) {
    return std::string(1, static_cast<char>(kEscape)) + "[" + parameters + final;
}

// CUU, CUD, CUF, CUB with a count; the count 1 is left out.
std::string relative(int count, char final) {
    return csi(count == 1 ? std::string() : std::to_string(count), final);
}

class AnsiMotions : public Motions {
  public:
    std::string absolute(ScreenPosition to) const override {
        // CUP takes 1 for a parameter left out, so column 1 needs the row alone and the home
        // position is just Esc [ H.
        if (to.column == 1) {
            return csi(to.row == 1 ? std::string() : std::to_string(to.row), 'H');
        }
        return csi(std::to_string(to.row) + ";" + std::to_string(to.column), 'H');
    }
    std::string up(int count) const override { return relative(count, 'A'); }
    std::string down(int count) const override {
        // LF costs a byte a row, the sequence 4 bytes for counts 2 to 9: four rows tie and go out
        // as LFs, five rows as Esc [ 5 B. This needs a terminal on which LF keeps the column.
        return shorter(times(count, std::string(1, static_cast<char>(kLineFeed))),
                       relative(count, 'B'));
    }
    std::string left(int count) const override {
        return shorter(times(count, std::string(1, static_cast<char>(kBackspace))),
                       relative(count, 'D'));
    }
    // No one-byte step goes right, since a space would overwrite the cell it passes.
    std::string right(int count) const override { return relative(count, 'C'); }
};

std::string avatarCommand(std::uint8_t command) {
    return std::string{static_cast<char>(kAvatarLead), static_cast<char>(command)};
}

class AvatarMotions : public Motions {
  public:
    std::string absolute(ScreenPosition to) const override {
        // Row and column go out as raw bytes, row first and counted from 1, so this form is 4
        // bytes long wherever the target is.
        return avatarCommand(avatar::kGoto) + static_cast<char>(to.row) +
               static_cast<char>(to.column);
    }
    std::string up(int count) const override {
        return times(count, avatarCommand(avatar::kCursorUp));
    }
    // LF is a byte shorter than ^V^D; BS than ^V^E.
    std::string down(int count) const override {
        return times(count, std::string(1, static_cast<char>(kLineFeed)));
    }
    std::string left(int count) const override {
        return times(count, std::string(1, static_cast<char>(kBackspace)));
    }
    std::string right(int count) const override {
        return times(count, avatarCommand(avatar::kCursorRight));
    }
};

void addParameter(std::string& parameters, int value) {
    if (!parameters.empty()) {
        parameters += ';';
    }
    parameters += std::to_string(value);
}

// The SGR parameters that turn attribute from into attribute, when nothing
// must be turned off and no black background must be set (only a reset
// does either); none otherwise. With bold for bright, bright off needs a
// reset; with SGR 90-97 it is a foreground like any other.
std::optional<std::string> changedParameters(ColourForm form, std::uint8_t from,
                                             std::uint8_t attribute) {
    const bool boldBright = form == ColourForm::kBoldBright;
    if ((from & kBlink) != 0 && (attribute & kBlink) == 0) {
        return std::nullopt;
    }
    if (boldBright && (from & kBright) != 0 && (attribute & kBright) == 0) {
        return std::nullopt;
    }
    const bool backgroundChanges = (attribute & kBackground) != (from & kBackground);
    if (backgroundChanges && (attribute & kBackground) == 0) {
        return std::nullopt;
    }
    std::string parameters;
    if (boldBright && (attribute & kBright) != 0 && (from & kBright) == 0) {
        addParameter(parameters, 1);
    }
    if ((attribute & kBlink) != 0 && (from & kBlink) == 0) {
        addParameter(parameters, 5);
    }
    // In the bold form the bright bit is left out of the comparison, as SGR 1 has dealt with it;
    // in the other form it is part of the colour number. From 07h to 0Fh the first gives "1" and
    // the second "97".
    const std::uint8_t foreground = attribute & (boldBright ? kForeground : kForeground | kBright);
    if (foreground != (from & (boldBright ? kForeground : kForeground | kBright))) {
        const bool brightCode = !boldBright && (attribute & kBright) != 0;
        addParameter(parameters, (brightCode ? 90 : 30) + kAnsiColour[attribute & kForeground]);
    }
    if (backgroundChanges) {
        // Attribute 1Fh has background 1, the PC's blue, which is 4 in ANSI order, so the
        // parameter is 44.
        addParameter(parameters, 40 + kAnsiColour[(attribute & kBackground) >> 4]);
    }
    // Empty when both attributes are equal. colourForm returns before that case, which matters
    // because Esc [ m without parameters is itself a reset.
    return parameters;
}

// A reset (to light grey on the default background) and what changes from
// there.
std::string fullColour(ColourForm form, std::uint8_t attribute) {
    std::string parameters = "0";
    // The optional can be read without a test: the reset attribute has no blink, bright or
    // background to turn off, so none of the three early returns applies.
    const std::string changes = *changedParameters(form, kResetAttribute, attribute);
    if (!changes.empty()) {
        parameters += ";" + changes;
    }
    return csi(parameters, 'm');
}

class AnsiForms : public TerminalForms {
  public:
    explicit AnsiForms(ColourForm colours) : colours_(colours) {}

    std::string moveForm(std::optional<ScreenPosition> from, ScreenPosition to) const override {
        return motions_.cheapest(from, to);
    }
    std::string colourForm(std::optional<std::uint8_t> from, std::uint8_t to) const override {
        // An unknown from is unequal to every value, so it goes on to the full reset form.
        if (from == to) {
            return {};
        }
        const std::string full = fullColour(colours_, to);
        if (!from) {
            return full;
        }
        const std::optional<std::string> changed = changedParameters(colours_, *from, to);
        // The reset can win even when a change is possible: from 01h to 07h the change is Esc [ 37
        // m, 5 bytes, and the reset Esc [ 0 m, 4 bytes. From 07h to 0Fh in the bold form, Esc [ 1
        // m beats Esc [ 0 ; 1 m.
        return changed ? shorter(full, csi(*changed, 'm')) : full;
    }
    std::string clearToEndOfLine() const override { return csi("", 'K'); }
    // ED 2 clears in the background in force; the cursor stays or goes
    // home, as terminals differ.
    ScreenCell clearScreen(TerminalState& state, ScreenCell blank,
                           std::string& out) const override {
        // A blank shows no foreground, so a colour is sent only when the one in force is unknown
        // or its high four bits differ from the background wanted. The returned cell carries the
        // colour in force, which may have another foreground than blank.
        if (!state.colour || (*state.colour & 0xF0) != blank.background()) {
            colour(state, blank.background() == 0 ? kResetAttribute : blank.attribute, out);
        }
        out += csi("2", 'J');
        // Forgetting the cursor makes the next move absolute, which is right wherever the terminal
        // left it.
        state.cursor.reset();
        return ScreenCell{' ', *state.colour};
    }

  private:
    ColourForm colours_;
    AnsiMotions motions_;
};

class AvatarForms : public TerminalForms {
  public:
    explicit AvatarForms(bool plus) : plus_(plus) {}

    std::string moveForm(std::optional<ScreenPosition> from, ScreenPosition to) const override {
        return motions_.cheapest(from, to);
    }
    // ^V^A with the low seven bits, then ^V^B when it blinks; ^V^B alone
    // when only blink is added.
    std::string colourForm(std::optional<std::uint8_t> from, std::uint8_t to) const override {
        if (from == to) {
            return {};
        }
        // From 07h to 87h this sends 2 bytes instead of 5. There is no such shortcut for taking
        // blink away: that goes through ^V^A, which the code relies on to end blinking.
        if (from && (*from & kBlink) == 0 && (to & kBlink) != 0 &&
            (*from & ~kBlink) == (to & ~kBlink)) {
            return avatarCommand(avatar::kBlinkOn);
        }
        std::string form = avatarCommand(avatar::kSetAttribute) + static_cast<char>(to & ~kBlink);
        if ((to & kBlink) != 0) {
            form += avatarCommand(avatar::kBlinkOn);
        }
        return form;
    }
    std::string clearToEndOfLine() const override { return avatarCommand(avatar::kClearToEol); }
    // ^L: the screen blank in attribute 3, the cursor home.
    ScreenCell clearScreen(TerminalState& state, ScreenCell, std::string& out) const override {
        // The blank asked for is ignored, as ^L has a fixed result. A caller must go by the
        // returned cell to know what the screen now holds.
        out += static_cast<char>(kFormFeed);
        state.colour = kClearAttribute;
        state.cursor = ScreenPosition{1, 1};
        return ScreenCell{' ', kClearAttribute};
    }
    // ^Y glyph count: three bytes.
    int shortestRepeat() const override { return 4; }
    // A run of three costs three bytes either way, so the form pays from four on. The count is one
    // raw byte, and a run above 255 would lose its high bits.
    std::string repeat(std::uint8_t ch, int count) const override {
        return std::string{static_cast<char>(kRepeat), static_cast<char>(ch),
                           static_cast<char>(count)};
    }
    bool clearsAreas() const override { return plus_; }
    // ^V^L attribute rows columns.
    std::string clearArea(std::uint8_t attribute, int rows, int columns) const override {
        // The blink bit is dropped, so the area is cleared without blinking whatever attribute is
        // passed. No TerminalState is updated here; the caller has to record the new colour.
        return avatarCommand(avatar::kClearArea) + static_cast<char>(attribute & ~kBlink) +
               static_cast<char>(rows) + static_cast<char>(columns);
    }

  private:
    bool plus_;
    AvatarMotions motions_;
};

}  // namespace

// state must match the terminal on entry, since a move to the recorded position appends nothing.
void TerminalForms::move(TerminalState& state, ScreenPosition to, std::string& out) const {
    out += moveForm(state.cursor, to);
    state.cursor = to;
}

void TerminalForms::colour(TerminalState& state, std::uint8_t to, std::string& out) const {
    out += colourForm(state.colour, to);
    state.colour = to;
}

// Both objects live until the program ends, so the reference may be kept, and all callers share
// them; they hold nothing that changes after construction.
const TerminalForms& ansiForms(ColourForm colours) {
    static const AnsiForms boldBright(ColourForm::kBoldBright);
    static const AnsiForms brightCodes(ColourForm::kBrightCodes);
    return colours == ColourForm::kBrightCodes ? brightCodes : boldBright;
}

// The colour form is taken and ignored so that the function fits the forms pointer of the kinds'
// table, which has one signature for every kind.
const TerminalForms& avatarForms(ColourForm) {
    static const AvatarForms avatar(false);
    return avatar;
}

const TerminalForms& avatarPlusForms(ColourForm) {
    static const AvatarForms avatarPlus(true);
    return avatarPlus;
}

}  // namespace qv
