// What every program of the system does with the options all of them share:
// --help and --version, a wrong command line, and --utf8 and --cp437 for
// those that draw on a terminal.
#pragma once

#include <optional>
#include <ostream>
#include <string_view>

#include "terminal/TerminalGlyphs.h"

namespace qv {

// The release of the module that the programs belong to, as its screen
// frame shows it.
constexpr std::string_view kQuorvikRelease = "3.0r1";

// The exit codes of a program that answered --help or --version, and of a
// wrong command line.
constexpr int kExitAnswered = 0;
constexpr int kExitUsage = 2;

struct ProgramDescription {
    std::string_view name;     // as it is called: "qelview"
    std::string_view version;  // "3.0r1"
    std::string_view usage;    // the usage text, ending in a line end
};

// --help writes the usage to out, --version the line "NAME VERSION"; either
// gives kExitAnswered. None for any other argument, with nothing written.
std::optional<int> answerStandardOption(std::string_view argument,
                                        const ProgramDescription& program, std::ostream& out);

// Writes "NAME: problem" and the usage to err; gives kExitUsage.
int rejectCommandLine(const ProgramDescription& program, std::string_view problem,
                      std::ostream& err);

// "--utf8" and "--cp437": the encoding they choose; none for any other argument.
std::optional<GlyphEncoding> encodingOption(std::string_view argument);

// The encoding chosen on the command line, else the locale's.
GlyphEncoding chosenEncoding(std::optional<GlyphEncoding> chosen);

}  // namespace qv
