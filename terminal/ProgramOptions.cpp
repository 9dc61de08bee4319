/*
 * Answers the options that the programs share, reports wrong command lines and picks the glyph
 * encoding. answerStandardOption and encodingOption give none for an argument they do not know, so
 * a caller can go on to test it for something else. Exit codes are only returned; ending the
 * program is left to the caller.
 */
#include "terminal/ProgramOptions.h"

#include "terminal/Terminal.h"

namespace qv {

std::optional<int> answerStandardOption(std::string_view argument,
                                        const ProgramDescription& program, std::ostream& out) {
    if (argument == "--help") {
        out << program.usage;
    } else if (argument == "--version") {
        out << program.name << ' ' << program.version << '\n';
    } else {
        return std::nullopt;
    }
    out.flush();
    return kExitAnswered;
}

int rejectCommandLine(const ProgramDescription& program, std::string_view problem,
                      std::ostream& err) {
    err << program.name << ": " << problem << '\n' << program.usage;
    err.flush();
    return kExitUsage;
}

std::optional<GlyphEncoding> encodingOption(std::string_view argument) {
    if (argument == "--utf8") {
        return GlyphEncoding::kUtf8;
    }
    if (argument == "--cp437") {
        return GlyphEncoding::kCp437;
    }
    return std::nullopt;
}

GlyphEncoding chosenEncoding(std::optional<GlyphEncoding> chosen) {
    if (chosen) {
        return *chosen;
    }
    // The locale is asked only when no option chose an encoding.
    return Terminal::localeIsUtf8() ? GlyphEncoding::kUtf8 : GlyphEncoding::kCp437;
}

}  // namespace qv
