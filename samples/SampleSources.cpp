/*
 * Reads the text sources of the sample board into the records of BoardSources, converting them
 * from UTF-8 to code page 437 on the way. readBoardSources drives one SourceReader through the
 * files. For files made of lines, readLines drops comments and blanks, and a SourceReader method
 * splits each line left with takeWord and parseNumber. The first failure ends the reading, and its
 * message reaches the caller through the error string that the reader shares with
 * readBoardSources. The settings must be read before the prompts, since the language names the
 * prompt file. The art files are taken whole and get their ESC characters from displayFile.
 */
#include "samples/SampleSources.h"

#include <cctype>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "codepage/Cp437.h"
#include "codepage/Utf8Text.h"

namespace qv {

namespace {

// A source file, read whole.
bool readFile(const std::string& path, std::string& content) {
    std::error_code failure;
    // A directory of that name is refused here, because on some systems it can be opened as a
    // stream. The error code overload keeps a missing path from throwing.
    if (!std::filesystem::is_regular_file(path, failure)) {
        return false;
    }
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        return false;
    }
    std::ostringstream text;
    // An empty file inserts nothing and puts text in a failed state, but str() still gives an
    // empty string, so the file counts as read.
    text << in.rdbuf();
    content = text.str();
    return true;
}

// The lines of a source file that hold something: comments (#) and blank
// lines are left out. Each comes with its line number.
struct SourceLine {
    int number;
    std::string text;
};

bool readLines(const std::string& path, std::vector<SourceLine>& lines) {
    std::string content;
    if (!readFile(path, content)) {
        return false;
    }
    std::istringstream in(content);
    std::string line;
    // The number goes up for skipped lines too, so that messages give the line as an editor shows
    // it.
    for (int number = 1; std::getline(in, line); ++number) {
        if (!line.empty() && line.back() == '\r') {
            line.pop_back();
        }
        // A # starts a comment only in the first column; after a blank it is ordinary text.
        if (line.empty() || line[0] == '#' || line.find_first_not_of(' ') == std::string::npos) {
            continue;
        }
        // Converted before any parsing, so the length limits checked later count one byte per
        // character: an accented letter that takes two bytes in UTF-8 counts once.
        lines.push_back({number, utf8ToCp437(line)});
    }
    return true;
}

// The first word of text (after blanks), removed from it with the blanks
// after it.
std::string takeWord(std::string& text) {
    // Only the space separates words; a tab is part of a word. "area 1 Main Files" gives "area"
    // and leaves "1 Main Files", so a last field may hold spaces. Text without a word gives an
    // empty string, which parseNumber refuses.
    std::size_t start = text.find_first_not_of(' ');
    if (start == std::string::npos) {
        text.clear();
        return {};
    }
    std::size_t end = text.find(' ', start);
    // With no space after the word, end is npos and the length is huge; substr then cuts it to
    // what is left.
    std::string word = text.substr(start, end - start);
    std::size_t rest =
        end == std::string::npos ? std::string::npos : text.find_first_not_of(' ', end);
    text = rest == std::string::npos ? std::string() : text.substr(rest);
    return word;
}

// True only if the whole word is a number no greater than max. "12x" is refused because stoul uses
// 2 of its 3 characters, and the exceptions stoul throws for no digits or for overflow become
// false. value may have been changed even when the result is false.
bool parseNumber(const std::string& word, int base, unsigned long max, unsigned long& value) {
    if (word.empty()) {
        return false;
    }
    std::size_t used = 0;
    try {
        value = std::stoul(word, &used, base);
    } catch (...) {
        return false;
    }
    return used == word.size() && value <= max;
}

// Methods for line files call lines() first, which also sets file_, the name that fail() puts into
// its message. error_ refers to the caller's string, which must outlive the reader. The list
// methods append to their vectors, so after a failure these may hold the entries read so far.
class SourceReader {
  public:
    SourceReader(const std::string& directory, std::string& error)
        : directory_(directory), error_(error) {}

    bool settings(BoardSettings& settings);
    bool areas(std::vector<FileArea>& areas);
    bool topFiles(std::vector<TopFile>& topFiles);
    bool users(std::vector<BoardUser>& users);
    bool signatures(std::vector<Signature>& signatures);
    bool prompts(const std::string& language, std::vector<Prompt>& prompts);
    bool text(const std::string& name, std::string& content);
    bool sauce(const std::string& name, SauceRecord& record);

  private:
    bool lines(const std::string& name, std::vector<SourceLine>& lines) {
        file_ = name;
        if (readLines(directory_ + "/" + name, lines)) {
            return true;
        }
        error_ = "cannot read " + directory_ + "/" + name;
        return false;
    }
    bool fail(const SourceLine& line, const std::string& why) {
        error_ = file_ + ":" + std::to_string(line.number) + ": " + why;
        return false;
    }

    std::string directory_;
    std::string& error_;
    std::string file_;
};

bool SourceReader::settings(BoardSettings& settings) {
    std::vector<SourceLine> source;
    if (!lines("board.txt", source)) {
        return false;
    }
    for (const SourceLine& line : source) {
        std::size_t equals = line.text.find('=');
        if (equals == std::string::npos) {
            return fail(line, "expected <key> = <value>");
        }
        std::string key = line.text.substr(0, equals);
        std::string value = line.text.substr(equals + 1);
        // Both sides are cut to their first word, so these values cannot hold spaces. A repeated
        // key replaces the earlier value, and a key left out leaves its field as it was.
        key = takeWord(key);
        value = takeWord(value);
        if (key == "DisplayFiles") {
            settings.displayFiles = value;
        } else if (key == "UserBase") {
            settings.userBase = value;
        } else if (key == "Signatures") {
            settings.signatures = value;
        } else if (key == "Editor") {
            settings.editor = value;
        } else if (key == "Language") {
            settings.language = value;
        } else {
            return fail(line, "unknown key " + key);
        }
    }
    return true;
}

bool SourceReader::areas(std::vector<FileArea>& areas) {
    std::vector<SourceLine> source;
    if (!lines("areas.txt", source)) {
        return false;
    }
    for (const SourceLine& line : source) {
        std::string rest = line.text;
        std::string word = takeWord(rest);
        if (word == "area") {
            unsigned long number = 0;
            // The limit is the largest value of the 16-bit signed area number, so the cast below
            // loses nothing. Zero is refused separately.
            if (!parseNumber(takeWord(rest), 10, 32767, number) || number == 0) {
                return fail(line, "expected area <number 1..32767> <name>");
            }
            areas.push_back({static_cast<std::int16_t>(number), rest, {}});
        } else if (areas.empty()) {
            // A file belongs to the last area line above it, so there has to be one before back()
            // is used.
            return fail(line, "a file before the first area");
        } else if (word.size() > 12 || !rest.empty()) {
            return fail(line, "expected one DOS file name of at most 12 characters");
        } else {
            areas.back().files.push_back(word);
        }
    }
    return true;
}

bool SourceReader::topFiles(std::vector<TopFile>& topFiles) {
    std::vector<SourceLine> source;
    if (!lines("topfiles.txt", source)) {
        return false;
    }
    for (const SourceLine& line : source) {
        std::string rest = line.text;
        TopFile file;
        file.name = takeWord(rest);
        unsigned long downloads = 0;
        // The limit of 65535 lets the count fit the 16 bits of downloads. The description is
        // whatever follows and may be empty.
        if (file.name.size() > 12 || !parseNumber(takeWord(rest), 10, 65535, downloads)) {
            return fail(line, "expected <file name> <downloads 0..65535> <description>");
        }
        if (rest.size() > kTopFileDescriptionWidth) {
            return fail(line, "the description is longer than the " +
                                  std::to_string(kTopFileDescriptionWidth) +
                                  " characters of the list's column");
        }
        file.downloads = static_cast<std::uint16_t>(downloads);
        file.description = rest;
        topFiles.push_back(file);
    }
    return true;
}

bool SourceReader::users(std::vector<BoardUser>& users) {
    std::vector<SourceLine> source;
    if (!lines("users.txt", source)) {
        return false;
    }
    for (const SourceLine& line : source) {
        std::string rest = line.text;
        unsigned long key = 0;
        // The key is hexadecimal and may fill all 32 bits: "1F" is 31. The rest of the line,
        // spaces included, is the name.
        if (!parseNumber(takeWord(rest), 16, 0xFFFFFFFFul, key)) {
            return fail(line, "expected <user key in hex> <name>");
        }
        users.push_back({static_cast<std::uint32_t>(key), rest});
    }
    return true;
}

bool SourceReader::signatures(std::vector<Signature>& signatures) {
    std::vector<SourceLine> source;
    if (!lines("signatures.txt", source)) {
        return false;
    }
    for (const SourceLine& line : source) {
        std::string rest = line.text;
        unsigned long key = 0;
        if (!parseNumber(takeWord(rest), 16, 0xFFFFFFFFul, key)) {
            return fail(line, "expected <user key in hex> <signature>");
        }
        std::string text;
        for (char c : rest) {
            // A bar stands for a line break, since a signature has just one source line.
            // "Ann|Sysop" becomes 3 + 2 + 5 = 10 bytes, and the limit below applies to this longer
            // form.
            text += c == '|' ? std::string("\r\n") : std::string(1, c);
        }
        if (text.size() > 600) {
            return fail(line, "a signature holds at most 600 bytes");
        }
        signatures.push_back({static_cast<std::uint32_t>(key), text});
    }
    return true;
}

bool SourceReader::prompts(const std::string& language, std::vector<Prompt>& prompts) {
    std::string name = language;
    // The language setting may be in capitals while the source file's name is in lower case:
    // ENGLISH reads english.txt.
    for (char& c : name) {
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    std::vector<SourceLine> source;
    if (!lines(name + ".txt", source)) {
        return false;
    }
    for (const SourceLine& line : source) {
        std::string rest = line.text;
        unsigned long normal = 0, highlight = 0;
        if (!parseNumber(takeWord(rest), 10, 255, normal) ||
            !parseNumber(takeWord(rest), 10, 255, highlight)) {
            return fail(line, "expected <normal colour> <highlight colour> <text>");
        }
        // A prompt's number is its place in the list, so adding or removing a line shifts the ones
        // after it, while comments and blank lines do not count. A prompt with no text still needs
        // a line with its two colours.
        prompts.push_back(
            {static_cast<std::uint8_t>(normal), static_cast<std::uint8_t>(highlight), rest, ""});
    }
    return true;
}

bool SourceReader::text(const std::string& name, std::string& content) {
    // Takes the file whole, with its line ends, blank lines and lines starting with #, which
    // readLines would change or drop. The message has no line number, as nothing is parsed here.
    if (readFile(directory_ + "/" + name, content)) {
        content = utf8ToCp437(content);
        return true;
    }
    error_ = "cannot read " + directory_ + "/" + name;
    return false;
}

// The SAUCE fields of an art file: "Key = value", the value the rest of
// the line; Comment may come more than once.
bool SourceReader::sauce(const std::string& name, SauceRecord& record) {
    std::vector<SourceLine> source;
    if (!lines(name, source)) {
        return false;
    }
    for (const SourceLine& line : source) {
        const std::size_t equals = line.text.find('=');
        if (equals == std::string::npos) {
            return fail(line, "expected <key> = <value>");
        }
        std::string key = line.text.substr(0, equals);
        key = takeWord(key);
        std::string value = utf8ToCp437(line.text.substr(equals + 1));
        // Trims blanks at both ends but keeps those inside, unlike takeWord. For a value of blanks
        // only, the first erase removes everything, and the second then starts at npos + 1, which
        // is 0, on an empty string.
        value.erase(0, value.find_first_not_of(' '));
        value.erase(value.find_last_not_of(' ') + 1);
        unsigned long width = 0;
        if (key == "Title") {
            record.title = value;
        } else if (key == "Author") {
            record.author = value;
        } else if (key == "Group") {
            record.group = value;
        } else if (key == "Date") {
            record.date = value;
        } else if (key == "Font") {
            record.font = value;
        } else if (key == "Comment") {
            record.comments.push_back(value);
        } else if (key == "Width" && parseNumber(value, 10, 65535, width)) {
            record.typeInfo[0] = static_cast<std::uint16_t>(width);
        } else {
            return fail(line, "unknown key or bad value: " + key);
        }
    }
    return true;
}

// The display file: "^[" stands for ESC; the line end of the source is not
// part of it.
std::string displayFile(std::string source) {
    while (!source.empty() && (source.back() == '\n' || source.back() == '\r')) {
        source.pop_back();
    }
    std::string bytes;
    for (std::size_t i = 0; i < source.size(); ++i) {
        // The size check keeps a ^ at the very end from reading past the text; a ^ without [ stays
        // as it is. "^[[0m" becomes ESC followed by "[0m".
        if (source[i] == '^' && i + 1 < source.size() && source[i + 1] == '[') {
            bytes += '\x1b';
            ++i;
        } else {
            bytes += source[i];
        }
    }
    return bytes;
}

}  // namespace

std::string utf8ToCp437(const std::string& text) {
    std::string out;
    for (std::size_t i = 0; i < text.size();) {
        // A failed decode leaves i where it was, so the branch below must step over the byte
        // itself or the loop would never end. Each such byte is replaced on its own, and decoding
        // resumes at the next one.
        std::optional<char32_t> codePoint = decodeUtf8At(text, i);
        if (!codePoint) {
            ++i;  // a byte that begins no UTF-8 character: one the page lacks
            codePoint = U'\uFFFD';
        }
        if (*codePoint < 0x80) {
            out += static_cast<char>(*codePoint);  // ASCII, controls included, stays
        } else {
            out += static_cast<char>(unicodeToCp437(*codePoint).value_or('?'));
        }
    }
    return out;
}

Result<BoardSources> readBoardSources(const std::string& directory) {
    BoardSources sources;
    std::string error;
    SourceReader reader(directory, error);
    std::string logo;
    std::string title;
    // The || chain stops at the first reader that fails, so error holds that one message.
    if (!reader.settings(sources.settings) || !reader.areas(sources.areas) ||
        !reader.topFiles(sources.topFiles) || !reader.users(sources.users) ||
        !reader.signatures(sources.signatures) ||
        !reader.prompts(sources.settings.language, sources.prompts) ||
        !reader.text("MERIDEX.INI", sources.settingsFile) || !reader.text("QVLOGO.ANS.txt", logo) ||
        !reader.text("QVTITLE.ANS.txt", title) ||
        !reader.sauce("QVTITLE.SAUCE.txt", sources.titleSauce)) {
        return failure(error);
    }
    sources.logo = displayFile(logo);
    std::size_t lines = 0;
    // Cuts the title into lines, each ended anew with CR LF, whichever line end the source has.
    // "ab", an empty line and "cd" give 3 lines and 4 + 2 + 4 = 10 bytes. A line feed at the very
    // end adds no further line, as start then equals the size.
    for (std::size_t start = 0; start < title.size(); ++lines) {
        std::size_t end = title.find('\n', start);
        if (end == std::string::npos) {
            end = title.size();
        }
        sources.title += displayFile(title.substr(start, end - start)) + "\r\n";
        start = end + 1;
    }
    // Set after the title is complete, since the size and line count come from the converted art
    // and not from the source file. The width in typeInfo[0] stays as the sauce source gave it.
    sources.titleSauce.dataType = 1;  // character
    sources.titleSauce.fileType = 1;  // ANSI
    sources.titleSauce.fileSize = static_cast<std::uint32_t>(sources.title.size());
    sources.titleSauce.typeInfo[1] = static_cast<std::uint16_t>(lines);
    return sources;
}

}  // namespace qv
