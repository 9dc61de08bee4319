#include "config/TextRoutines.h"

#include <cstdio>
#include <cstring>

namespace qv {

namespace {

constexpr int kUniqueNameTries = 200;
// Directory search mask for a plain file of any kind: read-only, hidden,
// system and archive.
constexpr std::uint8_t kAnyFile =
    dosattr::kReadOnly | dosattr::kHidden | dosattr::kSystem | dosattr::kArchive;

std::string hexName(std::uint32_t value) {
    char text[9];
    std::snprintf(text, sizeof text, "%lX", static_cast<unsigned long>(value));
    return text;
}

// Length of text once trailing white space is removed, keeping the first
// character even when it is white space.
std::size_t trimmedRightLength(const char* text, std::size_t length) {
    while (length > 1 && isWhiteSpace(static_cast<unsigned char>(text[length - 1]))) {
        --length;
    }
    return length;
}

std::size_t leadingWhiteSpace(const char* text, std::size_t length) {
    std::size_t skipped = 0;
    while (skipped < length && isWhiteSpace(static_cast<unsigned char>(text[skipped]))) {
        ++skipped;
    }
    return skipped;
}

// The DOS date and time words of path; zero when it cannot be found.
std::uint32_t stampOf(FileServices& files, const std::string& path) {
    DirEntry entry;
    if (!files.findFirst(path, kAnyFile, entry)) {
        return 0;
    }
    return static_cast<std::uint32_t>(entry.dosDate) << 16 | entry.dosTime;
}

}  // namespace

bool isWhiteSpace(unsigned char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

char* trimRight(char* text) {
    std::size_t length = std::strlen(text);
    if (length > 0) {
        text[trimmedRightLength(text, length)] = '\0';
    }
    return text;
}

std::string& trimRight(std::string& text) {
    if (!text.empty()) {
        text.resize(trimmedRightLength(text.data(), text.size()));
    }
    return text;
}

char* trimLeft(char* text) {
    std::size_t length = std::strlen(text);
    std::size_t skipped = leadingWhiteSpace(text, length);
    if (skipped > 0) {
        std::memmove(text, text + skipped, length - skipped + 1);
    }
    return text;
}

std::string& trimLeft(std::string& text) {
    text.erase(0, leadingWhiteSpace(text.data(), text.size()));
    return text;
}

std::optional<std::string> uniqueName(FileServices& files, const std::string& prefix) {
    const std::uint32_t now = files.time();
    for (int i = 0; i < kUniqueNameTries; ++i) {
        std::string candidate = prefix + hexName(now + static_cast<std::uint32_t>(i));
        if (files.access(candidate, 0) == 0) {
            continue;
        }
        // Prove that a file of this name can be made, then leave the name free.
        std::unique_ptr<Stream> probe = files.open(candidate, "w+");
        if (!probe) {
            return std::nullopt;
        }
        const bool closed = probe->close() == 0;
        files.remove(candidate);
        if (!closed) {
            return std::nullopt;
        }
        return candidate;
    }
    return std::nullopt;
}

std::optional<std::string> tempFileName(FileServices& files) {
    std::optional<std::string> directory = files.getEnv("TEMP");
    if (!directory || directory->empty()) {
        directory = files.getEnv("TMP");
    }
    const std::string prefix =
        directory && !directory->empty() ? *directory + "\\" : std::string(".\\");
    return uniqueName(files, prefix);
}

int compareFileTimes(FileServices& files, const std::string& a, const std::string& b) {
    // Date in the high word, so one comparison orders by date, then time.
    const std::uint32_t stampA = stampOf(files, a);
    const std::uint32_t stampB = stampOf(files, b);
    if (stampA > stampB) {
        return -1;
    }
    return stampA == stampB ? 0 : 1;
}

}  // namespace qv
