/*
 * Turns the command line into a HostOptions. parseHostOptions walks the arguments once and looks
 * each name up in a table of flags, then in a table of value options, whose setter checks and
 * stores the value. A setter answers false for a bad value, and the parser builds the message from
 * the expected text beside it. Checks across options and defaults that depend on what was given
 * wait until the walk is over, so they do not depend on argument order.
 */
#include "bbshost/HostOptions.h"

#include <cerrno>
#include <cstdlib>
#include <functional>
#include <map>

#include "bbshost/downloads/TransferProtocols.h"
#include "hostabi/HostCellLayout.h"

namespace qv {

namespace {

using Setter = std::function<bool(HostOptions&, const std::string&)>;

// Tests the characters before converting, because strtoul alone would take leading blanks and a
// sign and stop quietly at the first letter. The length cap of ten counts leading zeros too:
// "0000000007" is 7, but one more zero in front is refused.
std::optional<unsigned long> number(const std::string& text, unsigned long max) {
    if (text.empty() || text.find_first_not_of("0123456789") != std::string::npos ||
        text.size() > 10) {
        return std::nullopt;
    }
    const unsigned long value = std::strtoul(text.c_str(), nullptr, 10);
    if (value > max) {
        return std::nullopt;
    }
    return value;
}

// Node 0 is no node, so it fails like text that is no number. The bound of 65535 makes the
// narrowing cast lossless.
std::optional<std::uint16_t> nodeNumber(const std::string& text) {
    const std::optional<unsigned long> node = number(text, 65535);
    if (!node || *node == 0) {
        return std::nullopt;
    }
    return static_cast<std::uint16_t>(*node);
}

bool setNode(HostOptions& options, const std::string& value) {
    // Assigned for every value, so the last --node wins: after "--node auto --node 5" autoNode is
    // false again and node is 5. With auto, node keeps the number it had.
    options.autoNode = value == "auto";
    if (options.autoNode) {
        return true;
    }
    const std::optional<std::uint16_t> node = nodeNumber(value);
    if (!node) {
        return false;
    }
    options.node = *node;
    return true;
}

// FIRST-LAST, FIRST not above LAST.
bool setNodes(HostOptions& options, const std::string& value) {
    // The first dash splits the value, and nodeNumber judges both halves: "3-8" gives 3 and 8,
    // "5-5" a range of one node. "3-" leaves an empty second half and "1-2-3" leaves "2-3", so
    // both are refused.
    const std::size_t dash = value.find('-');
    if (dash == std::string::npos) {
        return false;
    }
    const std::optional<std::uint16_t> first = nodeNumber(value.substr(0, dash));
    const std::optional<std::uint16_t> last = nodeNumber(value.substr(dash + 1));
    if (!first || !last || *first > *last) {
        return false;
    }
    options.nodes = NodeRange{*first, *last};
    return true;
}

// A language is a file name in the system directory: no separator, no
// drive, and it fits the user record.
bool setLanguage(HostOptions& options, const std::string& value) {
    // A length equal to kLanguageSize is already too long, since the record's field also holds the
    // closing NUL. Refusing it here keeps the name from being cut when the record is encoded.
    if (value.empty() || value.size() >= user::kLanguageSize ||
        value.find_first_of("\\/:") != std::string::npos) {
        return false;
    }
    options.language = value;
    return true;
}

bool setProtocol(HostOptions& options, const std::string& value) {
    // The size counts bytes, so a character that takes several bytes in UTF-8 is refused; the key
    // is a single byte in the user record.
    if (value.size() != 1 || value[0] == ' ') {
        return false;
    }
    options.protocol = static_cast<std::uint8_t>(value[0]);
    return true;
}

bool setTerminal(HostOptions& options, const std::string& value) {
    const std::optional<TerminalKind> kind = terminalKindOfOption(value);
    if (!kind) {
        return false;
    }
    options.terminal = *kind;
    return true;
}

// Makes a setter for the field that the member pointer names, so several options share one check.
// 0 is accepted and means no limit. The bound of a day also keeps the later conversion to
// milliseconds within an int: 86400 becomes 86,400,000.
Setter seconds(std::uint32_t HostOptions::*field) {
    return [field](HostOptions& options, const std::string& value) {
        const std::optional<unsigned long> count = number(value, 24UL * 60 * 60);
        if (!count) {
            return false;
        }
        options.*field = static_cast<std::uint32_t>(*count);
        return true;
    };
}

// Kept apart from seconds() for its lower bound of one hour. 0 passes and leaves the waiting to
// the transfer program.
bool setReceiverWait(HostOptions& options, const std::string& value) {
    const std::optional<unsigned long> seconds = number(value, 3600);
    if (!seconds) {
        return false;
    }
    options.receiverWaitSeconds = static_cast<std::uint32_t>(*seconds);
    return true;
}

bool addProtocolCommand(HostOptions& options, const std::string& value) {
    // A throwaway table serves as the validator, so a bad command is reported with the other
    // option errors. The raw text is what is kept; loadDownloadConfig applies it again to the real
    // table. Repeating the option adds a command, where a repeated --menu-log replaces the earlier
    // value.
    TransferProtocols check;
    if (!check.set(value).ok()) {
        return false;
    }
    options.protocolCommands.push_back(value);
    return true;
}

// Makes a setter for a string field. Empty text is refused because an empty field stands for "not
// given": "--sysdir=" is an error instead of a silent fall back to PROBOARD.
Setter text(std::string HostOptions::*field) {
    return [field](HostOptions& options, const std::string& value) {
        if (value.empty()) {
            return false;
        }
        options.*field = value;
        return true;
    };
}

// One row of the value table. expected has to read well after both "needs a value: " and "is not
// ", as the parser puts it into either message.
struct ValueOption {
    Setter set;
    std::string expected;
};

// Built on the first call and shared from then on. The parser compares an iterator from one call
// with end() from another, which is valid only because both calls return the same map.
const std::map<std::string, ValueOption>& valueOptions() {
    static const std::map<std::string, ValueOption> options = {
        {"--sysdir", {text(&HostOptions::systemDirectory), "a directory"}},
        {"--node", {setNode, "a number from 1 to 65535 or auto"}},
        {"--nodes", {setNodes, "FIRST-LAST, node numbers from 1 to 65535"}},
        {"--run-dir", {text(&HostOptions::runDirectory), "a directory"}},
        {"--language", {setLanguage, "a language name without a path, under 57 characters"}},
        {"--protocol", {setProtocol, "one character"}},
        {"--terminal", {setTerminal, terminalOptionWords()}},
        {"--menu-log", {text(&HostOptions::menuLog), "a file"}},
        {"--system-log", {text(&HostOptions::systemLog), "a file"}},
        {"--local", {text(&HostOptions::localKeys), "a file or FIFO"}},
        {"--idle", {seconds(&HostOptions::idleSeconds), "a number of seconds up to 86400"}},
        {"--write-timeout",
         {seconds(&HostOptions::writeTimeoutSeconds), "a number of seconds up to 86400"}},
        {"--dropfile", {text(&HostOptions::dropFile), "a DOOR32.SYS file"}},
        {"--file-areas", {text(&HostOptions::fileAreas), "a file"}},
        {"--protocol-command", {addProtocolCommand, "K=COMMAND"}},
        {"--receiver-wait", {setReceiverWait, "a number of seconds up to 3600"}},
    };
    return options;
}

// Options that are simply present or absent. This table is searched first, so a name entered here
// as well as in valueOptions would never reach its setter.
const std::map<std::string, bool HostOptions::*>& flagOptions() {
    static const std::map<std::string, bool HostOptions::*> options = {
        {"--telnet", &HostOptions::telnet},   {"--utf8", &HostOptions::utf8},
        {"--cp437", &HostOptions::cp437},     {"--help", &HostOptions::help},
        {"--version", &HostOptions::version},
    };
    return options;
}

}  // namespace

Result<HostOptions> parseHostOptions(const std::vector<std::string>& arguments,
                                     const std::optional<std::string>& proboard, bool remote) {
    HostOptions options;
    options.remote = remote;
    std::vector<std::string> positional;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
        // A single dash starts no option: "-h" is taken as the EXTENSION. A bare "--" does pass
        // this test and then fails as an unknown option.
        if (argument.size() < 2 || argument.compare(0, 2, "--") != 0) {
            positional.push_back(argument);
            continue;
        }
        // Only the first equals sign separates, so a value may hold more of them:
        // "--protocol-command=K=COMMAND" gives the value "K=COMMAND". Without one, substr takes
        // the whole argument as the name.
        const std::size_t equals = argument.find('=');
        const std::string name = argument.substr(0, equals);
        if (auto flag = flagOptions().find(name); flag != flagOptions().end()) {
            if (equals != std::string::npos) {
                return failure(name + " takes no value");
            }
            options.*(flag->second) = true;
            continue;
        }
        auto option = valueOptions().find(name);
        if (option == valueOptions().end()) {
            return failure("unknown option " + name);
        }
        std::string value;
        if (equals != std::string::npos) {
            value = argument.substr(equals + 1);
        } else if (i + 1 < arguments.size()) {
            // Takes the next argument whatever it looks like and steps over it, so "--menu-log
            // --utf8" names a log file "--utf8" and sets no flag.
            value = arguments[++i];
        } else {
            return failure(name + " needs a value: " + option->second.expected);
        }
        if (!option->second.set(options, value)) {
            return failure(name + ": '" + value + "' is not " + option->second.expected);
        }
        // Recorded only after the setter succeeded, and only for value options. applyDropFile
        // relies on it to leave --node and --terminal alone, even when the value given equals the
        // default.
        options.given.insert(name);
    }
    // Leaves before the checks below, so --help needs neither an EXTENSION nor a system directory.
    // A wrong option anywhere on the line has already failed by now.
    if (options.help || options.version) {
        return options;
    }
    if (options.utf8 && options.cp437) {
        return failure("--utf8 and --cp437 choose two character sets: give one");
    }
    if (positional.size() != 1) {
        return failure(positional.empty() ? "no EXTENSION given" : "more than one EXTENSION given");
    }
    options.extension = positional.front();
    // --sysdir wins over the environment, and a PROBOARD that is set but empty counts as not set.
    if (options.systemDirectory.empty()) {
        if (!proboard || proboard->empty()) {
            return failure("no system directory: give --sysdir DIR or set PROBOARD");
        }
        options.systemDirectory = *proboard;
    }
    // Has to follow the step above, which may only now have filled systemDirectory from PROBOARD.
    if (options.runDirectory.empty()) {
        options.runDirectory = options.systemDirectory;
    }
    // A caller from the network or a BBS's door who walks away does not hold
    // a node for ever.
    if (options.given.count("--idle") == 0 &&
        (options.telnet || !options.dropFile.empty() || options.remote)) {
        // The condition asks given, not the value, because 0 is both the initial value and what
        // "--idle 0" stores: a telnet caller with "--idle 0" keeps no limit, and one without
        // --idle gets 300 seconds.
        options.idleSeconds = kDefaultIdleSeconds;
    }
    return options;
}

// parseHostOptions refuses both flags together, so the order of the tests matters only for options
// filled in some other way.
std::optional<GlyphEncoding> givenGlyphs(const HostOptions& options) {
    if (options.utf8) {
        return GlyphEncoding::kUtf8;
    }
    return options.cp437 ? std::optional<GlyphEncoding>(GlyphEncoding::kCp437) : std::nullopt;
}

std::string hostUsage() {
    // The terminal words and their default come from the terminal table. The other limits and
    // defaults are plain text here, such as 300 for kDefaultIdleSeconds and 60 for
    // writeTimeoutSeconds, and must be changed along with the code.
    return "usage: bbshost [options] EXTENSION\n"
           "Loads the BBS extension EXTENSION (a shared library such as quorvik.so) and\n"
           "serves one caller on standard input and output.\n"
           "\n"
           "  --sysdir DIR        the BBS system directory (default: $PROBOARD)\n"
           "  --node N            the node number, 1 to 65535 (default 1), held for the\n"
           "                      session: a node that another session holds is refused\n"
           "  --node auto         the lowest node of --nodes that no session holds\n"
           "  --nodes FIRST-LAST  the nodes of --node auto (default 1-255)\n"
           "  --run-dir DIR       where the nodes' lock files are (default: the system\n"
           "                      directory)\n"
           "  --language NAME     the caller's language (default ENGLISH)\n"
           "  --protocol C        the caller's protocol key (default none)\n"
           "  --terminal KIND     " +
           terminalHelpWords() + "\n                      (default " +
           factsOf(kDefaultTerminalKind).option +
           ")\n"
           "  --menu-log FILE     a line for each host menu function run\n"
           "  --system-log FILE   a line for each system log line\n"
           "  --local FILE        a file or FIFO of sysop keys, one hex key code a line\n"
           "  --telnet            the caller's stream is a telnet connection\n"
           "  --utf8              text to the caller in UTF-8, whatever the caller's\n"
           "                      terminal answers\n"
           "  --cp437             text to the caller in code page 437, whatever the\n"
           "                      caller's terminal answers (without either: as it\n"
           "                      answers, else as telnet or the locale say, else\n"
           "                      code page 437)\n"
           "  --idle SECONDS      end the session after that long without a key, a bell\n"
           "                      one minute before (default 300 with --telnet,\n"
           "                      --dropfile or over SSH, else 0; 0 is never)\n"
           "  --write-timeout SECONDS\n"
           "                      a caller who takes no output that long is a lost\n"
           "                      carrier (default 60; 0 is never)\n"
           "  --dropfile FILE     a DOOR32.SYS: the caller's socket (comm type 2) or the\n"
           "                      local terminal (0), node, terminal kind, time left;\n"
           "                      options given here win over it\n"
           "  --file-areas FILE   the file areas for downloads, NUMBER DIRECTORY a line\n"
           "                      (default: FILE-AREAS in the system directory)\n"
           "  --protocol-command K=COMMAND\n"
           "                      send downloads of protocol key K with COMMAND (the\n"
           "                      files follow as arguments); Z, Y, X use sz of lrzsz\n"
           "  --receiver-wait SECONDS\n"
           "                      how long a download waits for the caller's receiver\n"
           "                      to answer (default 20; 0: as long as the program)\n"
           "  --help              this text\n"
           "  --version           the release of the host\n"
           "\n"
           "Exit codes: 0 the extension returned; 2 wrong options or extension;\n"
           "3 carrier lost or ended by SIGTERM or SIGINT; 4 idle limit or time limit;\n"
           "5 the node is in use or all nodes are busy.\n";
}

}  // namespace qv
