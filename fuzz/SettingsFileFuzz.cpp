// Any settings file, section, key and value: every read runs without a
// sanitizer report; an update that succeeds reads back as the new value and
// leaves every other line as it was.
#include <algorithm>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "config/SettingsFile.h"
#include "fuzz/FuzzBoard.h"
#include "fuzz/FuzzInput.h"

namespace {

bool isSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

std::string_view trimmed(std::string_view text) {
    while (!text.empty() && isSpace(text.front())) {
        text.remove_prefix(1);
    }
    while (!text.empty() && isSpace(text.back())) {
        text.remove_suffix(1);
    }
    return text;
}

char upper(char c) {
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

// The lines of a DOS text file as a text stream reads them: CR LF is a line
// end, a 1Ah byte ends the file; a last line without an end counts too.
std::vector<std::string> textLines(std::string_view bytes) {
    std::vector<std::string> lines;
    std::string line;
    for (std::size_t i = 0; i < bytes.size() && bytes[i] != '\x1A'; ++i) {
        if (bytes[i] == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n') {
            continue;
        }
        if (bytes[i] == '\n') {
            lines.push_back(line);
            line.clear();
        } else {
            line += bytes[i];
        }
    }
    if (!line.empty()) {
        lines.push_back(line);
    }
    return lines;
}

// True when line is a line of key: white space, the key (case ignored),
// white space, then "=" or the end. A NUL ends a line's text, as in C.
bool isKeyLine(std::string_view line, std::string_view key) {
    line = line.substr(0, line.find('\0'));
    while (!line.empty() && isSpace(line.front())) {
        line.remove_prefix(1);
    }
    if (line.size() < key.size()) {
        return false;
    }
    for (std::size_t i = 0; i < key.size(); ++i) {
        if (upper(line[i]) != upper(key[i])) {
            return false;
        }
    }
    line.remove_prefix(key.size());
    while (!line.empty() && isSpace(line.front())) {
        line.remove_prefix(1);
    }
    return line.empty() || line.front() == '=';
}

// The update changed only what it had to: the old lines with at most one key
// line taken out, and the new line put in, with an empty line and the
// section's header when the section was new.
bool onlyTheKeyLineChanged(const std::vector<std::string>& before,
                           const std::vector<std::string>& after, const std::string& section,
                           const std::string& key, const std::string& value) {
    const std::string newLine = key + "=" + value;
    if (before == after) {
        // The key's line was written again as it stood.
        return std::find(before.begin(), before.end(), newLine) != before.end();
    }
    std::size_t prefix = 0;
    while (prefix < before.size() && prefix < after.size() && before[prefix] == after[prefix]) {
        ++prefix;
    }
    std::size_t suffix = 0;
    while (suffix < before.size() - prefix && suffix < after.size() - prefix &&
           before[before.size() - 1 - suffix] == after[after.size() - 1 - suffix]) {
        ++suffix;
    }
    const std::size_t removed = before.size() - prefix - suffix;
    if (removed > 1 || (removed == 1 && !isKeyLine(before[prefix], key))) {
        return false;
    }
    int newLines = 0;
    for (std::size_t i = prefix; i < after.size() - suffix; ++i) {
        const std::string& line = after[i];
        if (line == newLine) {
            ++newLines;
        } else if (!line.empty() && line != "[" + section + "]") {
            return false;
        }
    }
    return newLines == 1;
}

// Keys and sections whose lines the reader finds as written: a key that
// starts with white space or "[" is not looked for the way it is written.
bool readableAsWritten(const std::string& key) {
    return !key.empty() && !isSpace(key.front()) && key.front() != '[';
}

void readEverything(const std::string& path, const std::string& section, const std::string& key) {
    for (qv::ValueTrim trim : {qv::ValueTrim::kModule, qv::ValueTrim::kUtility}) {
        qv::SettingsFile settings(qv::fuzz::FuzzBoard::get().files(), trim);
        std::string text;
        std::int16_t number = 0;
        std::int32_t longNumber = 0;
        std::uint8_t flag = 0;
        settings.readString(path, section, key, text, "default");
        settings.readInt(path, section, key, number, 7);
        settings.readLong(path, section, key, longNumber, 7);
        settings.readBool(path, section, key, flag, 2);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    qv::fuzz::FuzzInput input(data, size);
    qv::fuzz::FuzzBoard& board = qv::fuzz::FuzzBoard::get();
    const std::string section = input.part();
    const std::string key = input.part();
    const std::string value = input.part();
    const std::string file = input.rest();
    board.write("MERIDEX.INI", file);
    const std::string path = board.directory() + "\\MERIDEX.INI";
    readEverything(path, section, key);

    qv::SettingsFile settings(board.files(), qv::ValueTrim::kUtility);
    if (settings.writeString(path, section, key, value) != 0) {
        if (board.read("MERIDEX.INI") != file) {
            std::abort();  // a refused update changed the file
        }
        return 0;
    }
    if (!readableAsWritten(key)) {
        return 0;
    }
    std::string readBack;
    if (settings.readString(path, section, key, readBack) != 0 || readBack != trimmed(value)) {
        std::abort();
    }
    const std::vector<std::string> before = textLines(file);
    for (const std::string& line : before) {
        if (line.size() > 253) {
            return 0;  // read in pieces: the line view above does not apply
        }
    }
    if (!onlyTheKeyLineChanged(before, textLines(board.read("MERIDEX.INI")), section, key, value)) {
        std::abort();
    }
    return 0;
}
