// The readable sources of the sample board (samples/board/*.txt and the
// files beside them), read into plain records. Texts are UTF-8 in the
// sources and code page 437 in the records, as the board's files hold them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "base/Result.h"
#include "config/SauceRecord.h"
#include "formats/LanguageFile.h"

namespace qv {

// board.txt: the CONFIG.PRO fields; directories relative to the board.
struct BoardSettings {
    std::string displayFiles;
    std::string userBase;
    std::string signatures;
    std::string editor;
    std::string language;
};

// areas.txt
struct FileArea {
    std::int16_t number = 0;
    std::string name;
    std::vector<std::string> files;
};

// The description column of the board's top-files list, in characters: the
// widest description that topfiles.txt may hold, since the list is no wider
// than the 80 columns of a caller's screen.
constexpr std::size_t kTopFileDescriptionWidth = 48;

// topfiles.txt, in list order.
struct TopFile {
    std::string name;
    std::uint16_t downloads = 0;
    std::string description;
};

// users.txt
struct BoardUser {
    std::uint32_t key = 0;
    std::string name;
};

// signatures.txt; the text's lines joined with CR LF.
struct Signature {
    std::uint32_t key = 0;
    std::string text;
};

// english.txt (or the file of another language), prompt 1 first; no
// second parts.
using Prompt = language::Prompt;

struct BoardSources {
    BoardSettings settings;
    std::vector<FileArea> areas;
    std::vector<TopFile> topFiles;
    std::vector<BoardUser> users;
    std::vector<Signature> signatures;
    std::vector<Prompt> prompts;
    std::string settingsFile;  // MERIDEX.INI, lines ending in LF
    std::string logo;          // QVLOGO.ANS, ^[ turned into ESC, no line end
    // QVTITLE.ANS: the art's lines, ^[ turned into ESC, each ended by CR LF;
    // and its SAUCE record (QVTITLE.SAUCE.txt) with the art's size and
    // height, as an ANSI character file.
    std::string title;
    SauceRecord titleSauce;
};

// Text of code page 437 for UTF-8 text; a character the code page lacks
// becomes '?'.
std::string utf8ToCp437(const std::string& text);

// Reads every source in the directory. Fails, naming the file and the
// line, when a source is missing or a line does not parse.
Result<BoardSources> readBoardSources(const std::string& directory);

}  // namespace qv
