#include "utility/UtilityTexts.h"

#include <string>

namespace qv {

namespace {

// The rule line character of code page 437.
constexpr char kRuleChar = '\xC4';

std::string rule(std::size_t width) {
    return std::string(width, kRuleChar);
}

}  // namespace

void writeBanner(std::ostream& stream) {
    const std::string title = std::string("QelUTIL ") + kQelutilVersion + ": ";
    stream << "\n"
           << title << "The Qel Maintenance Utility, for Quorvik and Vellumar\n"
           << std::string(title.size(), ' ') << rule(27) << "\n\n";
}

void writeUsage(std::ostream& stream) {
    stream << "Usage: QelUTIL <mode> [options]\n\n"
           << "<mode>: LI+ = Language Indexer             SM+ = Vellumar Maintenance\n"
           << "        TF  = Topfile Indexer\n"
           << "\n  [+] -> use 'QelUTIL [mode] ?' for help on [options].\n\n";
}

void writeLanguageHelp(std::ostream& stream) {
    stream << "Language Indexer Options\n"
           << rule(24) << '\n'
           << "\n    [filename] [filename ...]\n"
           << "\n  Multiple file names can be specified (no extnesion).\n";
}

void writeSignatureHelp(std::ostream& stream) {
    stream << "Vellumar Maintenance Options\n"
           << rule(28) << '\n'
           << "\n    [-S]    setup (install in ProCFG)"
           << "\n    [-U]    uninstall (removes and restores setup)"
           << "\n    [-P]    pack vellumar file\n";
}

}  // namespace qv
