/*
 * Turns an fopen mode text into access flags and a text-or-binary choice: the first character sets
 * the base access and the rest adjust it, or reject the whole mode.
 */
#include "localfiles/OpenMode.h"

namespace qv {
namespace {

std::optional<FileAccess> baseAccess(char kind) {
    FileAccess access;
    switch (kind) {
        case 'r':
            access.read = true;
            return access;
        case 'w':
            access.write = access.create = access.truncate = true;
            return access;
        case 'a':
            access.write = access.create = access.append = true;
            return access;
        default:
            return std::nullopt;
    }
}

}  // namespace

std::optional<OpenMode> parseOpenMode(std::string_view mode) {
    if (mode.empty()) {
        return std::nullopt;
    }
    std::optional<FileAccess> access = baseAccess(mode[0]);
    if (!access) {
        return std::nullopt;
    }
    OpenMode parsed;
    parsed.access = *access;
    bool binary = false;
    bool text = false;
    // Flags may come in any order and may repeat. "r+b" gives read and write without create, in
    // binary; "wtx" gives write, create, truncate and exclusive, in text.
    for (char flag : mode.substr(1)) {
        if (flag == '+') {
            parsed.access.read = parsed.access.write = true;
        } else if (flag == 'b') {
            binary = true;
        } else if (flag == 't') {
            // Remembered apart from binary, so that "t" given together with "b" can be told from
            // neither being given.
            text = true;
        } else if (flag == 'x' && mode[0] == 'w') {
            // Tied to the first character, so "w+x" is accepted while "rx" and "ax" are refused.
            parsed.access.exclusive = true;
        } else {
            return std::nullopt;
        }
    }
    if (binary && text) {
        return std::nullopt;
    }
    parsed.text = !binary;
    return parsed;
}

}  // namespace qv
