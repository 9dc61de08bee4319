#include "bbshost/doors/DropFile.h"

#include <cstddef>
#include <limits>
#include <vector>

#include "base/TextLines.h"
#include "base/PrintableText.h"
#include "platform/SmallTextFile.h"
#include "platform/DosPath.h"

namespace qv {

namespace {

constexpr std::size_t kDropFileLines = 11;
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

constexpr NumberLine kCommType{1, "comm type", 0, 2};
constexpr NumberLine kCommHandle{2, "comm handle", 0, kInt32Max};
constexpr NumberLine kBaudRate{3, "baud rate", 0, kInt32Max};
constexpr NumberLine kUserRecord{5, "user record number", 0, kInt32Max};
constexpr NumberLine kSecurityLevel{8, "security level", 0, kInt32Max};
constexpr NumberLine kMinutesLeft{9, "minutes left", 0, kInt32Max};
constexpr NumberLine kEmulation{10, "emulation", 0, 4};
constexpr NumberLine kNode{11, "node number", 0, 65535};

constexpr const char* kLineNames[kDropFileLines] = {
    "comm type",          "comm handle", "baud rate",  "BBS software name",
    "user record number", "real name",   "handle",     "security level",
    "minutes left",       "emulation",   "node number"};

class DropFileParser {
  public:
    DropFileParser(const std::string& path, const std::vector<std::string>& lines)
        : path_(path), lines_(lines) {}

    DropFileResult parse() {
        DropFileResult result;
        if (lines_.size() < kDropFileLines) {
            std::size_t missing = lines_.size() + 1;
            result.error = at(missing) + "the file ends before the " + kLineNames[missing - 1] +
                           " line (a DOOR32.SYS has " + std::to_string(kDropFileLines) + " lines)";
            return result;
        }
        DropFile drop;
        drop.commType = static_cast<CommType>(number(kCommType));
        drop.commHandle = static_cast<std::int32_t>(number(kCommHandle));
        drop.baudRate = static_cast<std::int32_t>(number(kBaudRate));
        drop.software = text(4);
        drop.userRecord = static_cast<std::int32_t>(number(kUserRecord));
        drop.realName = text(6);
        drop.handle = text(7);
        drop.securityLevel = static_cast<std::int32_t>(number(kSecurityLevel));
        drop.minutesLeft = static_cast<std::int32_t>(number(kMinutesLeft));
        drop.emulation = static_cast<Emulation>(number(kEmulation));
        drop.node = static_cast<std::uint16_t>(number(kNode));
        if (error_.empty())
            result.dropFile = drop;
        result.error = error_;
        return result;
    }

  private:
    std::string at(std::size_t line) const { return path_ + ":" + std::to_string(line) + ": "; }

    std::string text(std::size_t line) const { return std::string(trimmed(lines_[line - 1])); }

    // A line as its message quotes it: printable, and cut when long.
    static std::string quoted(const std::string& line) {
        if (line.size() <= kQuotedLength)
            return "\"" + printable(line) + "\"";
        return "\"" + printable(line.substr(0, kQuotedLength)) + "...\"";
    }

    // The value of a number line; 0 after recording the first fault.
    std::int64_t number(const NumberLine& field) {
        const std::string& line = lines_[field.line - 1];
        std::optional<std::int64_t> value = parseDecimal(line);
        if (!value) {
            fail(at(field.line) + field.what + ": " + quoted(line) + " is not a number");
            return 0;
        }
        if (*value < field.lowest || *value > field.highest) {
            fail(at(field.line) + field.what + ": " + std::to_string(*value) +
                 " is out of range (" + std::to_string(field.lowest) + " to " +
                 std::to_string(field.highest) + ")");
            return 0;
        }
        return *value;
    }

    void fail(std::string message) {
        if (error_.empty())
            error_ = std::move(message);
    }

    const std::string& path_;
    const std::vector<std::string>& lines_;
    std::string error_;
};

}  // namespace

DropFileResult readDropFile(const std::string& path) {
    TextFileLines file = readTextFileLines(existingFilePath(path));
    if (!file.error.empty())
        return DropFileResult{std::nullopt, file.error};
    return DropFileParser(path, file.lines).parse();
}

DropTerminal terminalOf(Emulation emulation) {
    switch (emulation) {
        case Emulation::kAscii:
            return DropTerminal::kTty;
        case Emulation::kAvatar:
            return DropTerminal::kAvatar;
        case Emulation::kAnsi:
        case Emulation::kRip:
        case Emulation::kMaxGfx:
            break;
    }
    return DropTerminal::kAnsi;
}

}  // namespace qv
