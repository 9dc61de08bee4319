/*
 * Turns the argument list into one run of a mode and the program's exit code. The system directory
 * is asked for before any argument is looked at, so even "?" ends with 1 when PROBOARD is not set.
 * Each mode then gets the same BbsPaths, and the Result of its work becomes the exit code through
 * exitCodeOf.
 */
#include "utility/Qelutil.h"

#include <optional>

#include "config/BbsPaths.h"
#include "utility/EditorSetup.h"
#include "utility/FailureCause.h"
#include "utility/LanguageIndexer.h"
#include "utility/SignaturePacker.h"
#include "utility/TopFilesIndexer.h"
#include "utility/UtilityTexts.h"

namespace qv {

namespace {

// Upper case of the letters a-z only, whatever the locale.
char asciiUpper(char c) {
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

bool beginsWithQuestionMark(const std::string& text) {
    return !text.empty() && text[0] == '?';
}

// word must be in upper case, since only text is raised: "li" matches "LI", but nothing would
// match "li" as word.
bool equalsIgnoringCase(const std::string& text, const char* word) {
    std::size_t i = 0;
    for (; i < text.size() && word[i] != '\0'; ++i) {
        if (asciiUpper(text[i]) != word[i]) {
            return false;
        }
    }
    return i == text.size() && word[i] == '\0';
}

int runLanguageMode(const BbsPaths& paths, const std::vector<std::string>& args, std::ostream& out,
                    std::ostream& err) {
    if (args.size() < 2) {
        out << "No language file specified!\n";
        return 1;
    }
    if (beginsWithQuestionMark(args[1])) {
        writeLanguageHelp(out);
        return 0;
    }
    // Every name is tried; the run fails when any of them did.
    bool allIndexed = true;
    for (std::size_t i = 1; i < args.size(); ++i) {
        // The call stands left of the && so that it still runs after a failure; the other way
        // round, the first failed name would keep the later ones from being indexed.
        allIndexed = exitCodeOf(indexLanguage(paths, args[i], out), err) == 0 && allIndexed;
    }
    return allIndexed ? 0 : 1;
}

// Only the second character of the option is looked at; the first, normally
// "-", is not examined.
int runSignatureMode(const BbsPaths& paths, const std::vector<std::string>& args,
                     std::ostream& out) {
    // A missing option counts as a call for help and gives 0, while LI without a name gives 1.
    if (args.size() < 2 || beginsWithQuestionMark(args[1])) {
        writeSignatureHelp(out);
        return 0;
    }
    const std::string& option = args[1];
    // An option of one character or none gives NUL, which no case matches; the default branch then
    // leaves it out of the message.
    const char letter = option.size() > 1 ? option[1] : '\0';
    switch (asciiUpper(letter)) {
        case 'P':
            return exitCodeOf(packSignatures(paths, out), out);
        case 'S':
            return exitCodeOf(setupVellumar(paths, out), out);
        case 'U':
            return exitCodeOf(uninstallVellumar(paths, out), out);
        default:
            out << "\nUnknown option for SM mode '-";
            if (letter != '\0') {
                out << letter;
            }
            out << "'. Use 'QelUTIL SM ?' for help.\n";
            return 1;
    }
}

int runTopFilesMode(const BbsPaths& paths, std::ostream& out, std::ostream& err) {
    // An unreadable configuration does not end the mode here: the directory stays empty and the
    // error text goes along to indexTopFiles.
    const Result<ConfigBlock> config = paths.readConfigBlock();
    const std::string displayDirectory =
        config ? config->field(ConfigBlock::kDisplayFileDirectory) : std::string();
    const std::string& directoryFailure = config.error();
    return exitCodeOf(indexTopFiles(paths, displayDirectory, directoryFailure, out, err), err);
}

}  // namespace

int runQelutil(const std::vector<std::string>& args, FileServices& files, std::ostream& out,
               std::ostream& err) {
    writeBanner(err);
    const std::optional<std::string> systemDirectory = files.getEnv("PROBOARD");
    if (!systemDirectory) {
        out << "PROBOARD environment not set. fatal error.\n";
        writeCause(out, BbsPaths::kNoSystemDirectory);
        return 1;
    }
    if (args.empty() || beginsWithQuestionMark(args[0])) {
        writeUsage(out);
        return 0;
    }
    const BbsPaths paths(files, systemDirectory);
    const std::string& mode = args[0];
    if (equalsIgnoringCase(mode, "LI")) {
        return runLanguageMode(paths, args, out, err);
    }
    if (equalsIgnoringCase(mode, "SM")) {
        return runSignatureMode(paths, args, out);
    }
    if (equalsIgnoringCase(mode, "TF")) {
        return runTopFilesMode(paths, out, err);
    }
    out << "Unknown mode '" << mode << "'. Use QelUTIL ? for help.\n";
    return 1;
}

}  // namespace qv
