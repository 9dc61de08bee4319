/*
 * Decides whether one piece of a settings line is a section header or the line of a given key, and
 * extracts the key's value. The functions keep no state and work on views of the caller's text.
 * SettingsPass cuts each chunk with chunkText before it matches the result; only the value is
 * returned as a copy, so it does not depend on the chunk.
 */
#include "config/SettingsLine.h"

#include "config/TextRoutines.h"

namespace qv {

namespace {

unsigned char lowerAscii(unsigned char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<unsigned char>(c - 'A' + 'a') : c;
}

// The characters that trimming removes around a value.
bool isTrimmed(unsigned char c, ValueTrim trim) {
    if (trim == ValueTrim::kUtility) {
        return isWhiteSpace(c);
    }
    return c == '\t' || c == '\n';
}

std::size_t skipWhiteSpace(std::string_view text, std::size_t position) {
    while (position < text.size() && isWhiteSpace(static_cast<unsigned char>(text[position]))) {
        ++position;
    }
    return position;
}

std::string trimmedValue(std::string_view raw, ValueTrim trim) {
    std::size_t begin = 0;
    while (begin < raw.size() && isTrimmed(static_cast<unsigned char>(raw[begin]), trim)) {
        ++begin;
    }
    std::size_t end = raw.size();
    while (end > begin && isTrimmed(static_cast<unsigned char>(raw[end - 1]), trim)) {
        --end;
    }
    return std::string(raw.substr(begin, end - begin));
}

}  // namespace

std::string_view chunkText(std::string_view chunk) {
    // Without a NUL, find gives npos and substr keeps the whole chunk.
    return chunk.substr(0, chunk.find('\0'));
}

bool equalsIgnoringCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) {
        return false;
    }
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (lowerAscii(static_cast<unsigned char>(a[i])) !=
            lowerAscii(static_cast<unsigned char>(b[i]))) {
            return false;
        }
    }
    return true;
}

bool isSectionHeader(std::string_view line) {
    return !line.empty() && line[0] == '[' && line.find(']', 1) != std::string_view::npos;
}

bool isHeaderOf(std::string_view line, std::string_view section) {
    // For section "Main" the length is 6, so "[main] x" matches, while "[Mainly]" fails because
    // its character at index 5 is "l".
    const std::size_t length = section.size() + 2;
    return line.size() >= length && line[0] == '[' && line[length - 1] == ']' &&
           equalsIgnoringCase(line.substr(1, section.size()), section);
}

std::optional<std::string> keyLineValue(std::string_view line, std::string_view key,
                                        ValueTrim trim) {
    std::size_t position = skipWhiteSpace(line, 0);
    // The position never passes the end of the line, so the subtraction cannot wrap.
    if (line.size() - position < key.size() ||
        !equalsIgnoringCase(line.substr(position, key.size()), key)) {
        return std::nullopt;
    }
    position = skipWhiteSpace(line, position + key.size());
    if (position == line.size()) {
        // An empty string still counts as found, unlike nullopt.
        return std::string();
    }
    // Rejects longer keys: looking for "Tag" in "TagChar=x" stops at "C".
    if (line[position] != '=') {
        return std::nullopt;
    }
    return trimmedValue(line.substr(position + 1), trim);
}

}  // namespace qv
