/*
 * Reads a small text file whole and turns it into lines, with helpers that trim text, parse
 * numbers and make text fit to show. readTextFileLines gathers the bytes through a POSIX
 * descriptor and hands them to splitTextLines only when no error was noted, so a result carries
 * lines or an error, not both. The helpers keep no state. The view that trimmed returns points
 * into the text it was given, which must outlive it.
 */
#include "bbshost/TextFileLines.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cstring>

#include "platform/DosPath.h"

namespace qv {

namespace {

bool isBlank(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f' || c == '\v';
}

// Call this right after the failing system call, since a later call may overwrite errno.
std::string systemReason(const std::string& path) {
    return path + ": " + std::strerror(errno);
}

}  // namespace

std::vector<std::string> splitTextLines(std::string_view text) {
    std::vector<std::string> lines;
    while (!text.empty()) {
        std::size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        lines.emplace_back(line);
        // A final LF yields no extra empty line: "a\r\n\nb\n" gives "a", "" and "b".
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
    }
    return lines;
}

TextFileLines readTextFileLines(const std::string& path) {
    TextFileLines result;
    // O_NONBLOCK: the open of a FIFO does not wait for a writer; only a
    // regular file is read, a FIFO or a device could keep the read waiting.
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) {
        result.error = systemReason(path);
        return result;
    }
    struct stat status;
    if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) {
        result.error = path + ": not a regular file";
        ::close(fd);
        return result;
    }
    std::string text;
    char block[8192];
    for (;;) {
        ssize_t got = ::read(fd, block, sizeof block);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0) {
            result.error = systemReason(path);
            break;
        }
        if (got == 0)
            break;
        text.append(block, static_cast<std::size_t>(got));
        // The check follows the append, so text outgrows the limit by at most one block, and a
        // file of exactly kMaxTextFileSize bytes still passes.
        if (text.size() > kMaxTextFileSize) {
            result.error = path + ": larger than " + std::to_string(kMaxTextFileSize) + " bytes";
            break;
        }
    }
    ::close(fd);
    if (result.error.empty())
        result.lines = splitTextLines(text);
    return result;
}

std::string_view trimmed(std::string_view text) {
    while (!text.empty() && isBlank(text.front())) text.remove_prefix(1);
    while (!text.empty() && isBlank(text.back())) text.remove_suffix(1);
    return text;
}

std::optional<std::int64_t> parseDecimal(std::string_view text) {
    text = trimmed(text);
    std::int64_t value = 0;
    const char* end = text.data() + text.size();
    auto [stop, failure] = std::from_chars(text.data(), end, value);
    // from_chars stops at the first character it cannot use: "12x" yields 12, but stop falls short
    // of end and the text is refused.
    if (text.empty() || failure != std::errc() || stop != end)
        return std::nullopt;
    return value;
}

std::string printable(std::string_view text) {
    std::string shown(text);
    for (char& c : shown) {
        // Where char is signed, bytes from 128 up are negative and would count as control
        // characters without this cast.
        unsigned char byte = static_cast<unsigned char>(c);
        if (byte < 32 || byte == 127)
            c = '?';
    }
    return shown;
}

std::string existingFilePath(const std::string& path) {
    std::optional<std::string> resolved = resolveDosPath(path, LastComponent::kMustExist);
    return resolved ? *resolved : path;
}

}  // namespace qv
