/*
 * Turns the lines of a drop file into a DropFile and a DropFile back into text. Parsing checks the
 * line count first, then takes the fields in line order; a bad number is recorded and read as 0
 * instead of stopping the run, so the error is looked at once, after the last field. The writer
 * lists the same fields in the same order, so the two directions must change together.
 */
#include "formats/Door32Sys.h"

#include <limits>
#include <optional>

#include "base/PrintableText.h"
#include "base/TextLines.h"

namespace qv::door32sys {

namespace {

constexpr std::int64_t kInt32Max = std::numeric_limits<std::int32_t>::max();
// The most of a bad line that its message quotes.
constexpr std::size_t kQuotedLength = 40;

// One number line: its place, what it holds and the values it may take.
struct NumberLine {
    std::size_t line;  // from 1
    const char* what;
    std::int64_t lowest;
    std::int64_t highest;
};

// The ranges of comm type and emulation end at the last enumerator of their enums and the node's
// at the top of 16 bits, so the casts in parse lose nothing.
constexpr NumberLine kCommType{1, "comm type", 0, 2};
constexpr NumberLine kCommHandle{2, "comm handle", 0, kInt32Max};
constexpr NumberLine kBaudRate{3, "baud rate", 0, kInt32Max};
constexpr std::size_t kSoftwareLine = 4;
constexpr NumberLine kUserRecord{5, "user record number", 0, kInt32Max};
constexpr std::size_t kRealNameLine = 6;
constexpr std::size_t kHandleLine = 7;
constexpr NumberLine kSecurityLevel{8, "security level", 0, kInt32Max};
constexpr NumberLine kMinutesLeft{9, "minutes left", 0, kInt32Max};
constexpr NumberLine kEmulation{10, "emulation", 0, 4};
constexpr NumberLine kNode{11, "node number", 0, 65535};

// Indexed by line number minus 1. It names the text lines too, since any line may be the first one
// absent.
constexpr const char* kLineNames[kLines] = {
    "comm type",          "comm handle", "baud rate",  "BBS software name",
    "user record number", "real name",   "handle",     "security level",
    "minutes left",       "emulation",   "node number"};

// Keeps references to the caller's path and lines, so it must not outlive them; the free function
// parse uses it within a single expression.
class Parser {
  public:
    Parser(const std::string& path, const std::vector<std::string>& lines)
        : path_(path), lines_(lines) {}

    Result<DropFile> parse() {
        if (lines_.size() < kLines) {
            // With 4 lines present, missing is 5 and kLineNames[4] gives "user record number".
            std::size_t missing = lines_.size() + 1;
            return failure(at(missing) + "the file ends before the " + kLineNames[missing - 1] +
                           " line (a DOOR32.SYS has " + std::to_string(kLines) + " lines)");
        }
        DropFile drop;
        drop.commType = static_cast<CommType>(number(kCommType));
        drop.commHandle = static_cast<std::int32_t>(number(kCommHandle));
        drop.baudRate = static_cast<std::int32_t>(number(kBaudRate));
        drop.software = text(kSoftwareLine);
        drop.userRecord = static_cast<std::int32_t>(number(kUserRecord));
        drop.realName = text(kRealNameLine);
        drop.handle = text(kHandleLine);
        drop.securityLevel = static_cast<std::int32_t>(number(kSecurityLevel));
        drop.minutesLeft = static_cast<std::int32_t>(number(kMinutesLeft));
        drop.emulation = static_cast<Emulation>(number(kEmulation));
        drop.node = static_cast<std::uint16_t>(number(kNode));
        // A 0 in drop may stand for a fault, so drop is handed out only when no message was
        // recorded.
        if (!error_.empty()) {
            return failure(error_);
        }
        return drop;
    }

  private:
    std::string at(std::size_t line) const { return path_ + ":" + std::to_string(line) + ": "; }

    std::string text(std::size_t line) const { return std::string(trimmed(lines_[line - 1])); }

    // A line as its message quotes it: printable, and cut when long.
    static std::string quoted(const std::string& line) {
        // The limit counts bytes of the raw line, before printable runs: 40 are quoted whole,
        // while a line of 41 loses its last byte and gains the dots.
        if (line.size() <= kQuotedLength) {
            return "\"" + printable(line) + "\"";
        }
        return "\"" + printable(line.substr(0, kQuotedLength)) + "...\"";
    }

    // The value of a number line; 0 after recording the first fault.
    std::int64_t number(const NumberLine& field) {
        // In range because parse has already turned away lists shorter than kLines.
        const std::string& line = lines_[field.line - 1];
        std::optional<std::int64_t> value = parseDecimal(line);
        if (!value) {
            fail(at(field.line) + field.what + ": " + quoted(line) + " is not a number");
            return 0;
        }
        // Compared at 64 bits, before the caller's narrowing cast: a baud rate of 2147483648 is
        // reported here rather than wrapped to another number.
        if (*value < field.lowest || *value > field.highest) {
            fail(at(field.line) + field.what + ": " + std::to_string(*value) +
                 " is out of range (" + std::to_string(field.lowest) + " to " +
                 std::to_string(field.highest) + ")");
            return 0;
        }
        return *value;
    }

    void fail(std::string message) {
        // Later faults are dropped. As the fields are read in line order, the message names the
        // lowest-numbered bad line.
        if (error_.empty()) {
            error_ = std::move(message);
        }
    }

    const std::string& path_;
    const std::vector<std::string>& lines_;
    std::string error_;
};

}  // namespace

Result<DropFile> parse(const std::vector<std::string>& lines, const std::string& path) {
    return Parser(path, lines).parse();
}

std::string text(const DropFile& drop, std::string_view lineEnd) {
    // The array's order is the line order. The enums need their casts because to_string takes no
    // scoped enum.
    const std::string fields[kLines] = {std::to_string(static_cast<int>(drop.commType)),
                                        std::to_string(drop.commHandle),
                                        std::to_string(drop.baudRate),
                                        drop.software,
                                        std::to_string(drop.userRecord),
                                        drop.realName,
                                        drop.handle,
                                        std::to_string(drop.securityLevel),
                                        std::to_string(drop.minutesLeft),
                                        std::to_string(static_cast<int>(drop.emulation)),
                                        std::to_string(drop.node)};
    std::string text;
    for (const std::string& field : fields) {
        text += field;
        text += lineEnd;
    }
    return text;
}

}  // namespace qv::door32sys
