/*
 * Turns lines of hexadecimal text from a file or FIFO into 16-bit codes. LocalKeyFile::open picks
 * the open mode by file type and hands the descriptor to the object, which closes it when
 * destroyed. Each take reads what is there without waiting, adds it to partial_, and parseLines
 * moves the complete lines out as codes. An unfinished line stays in partial_ between calls, so a
 * line may arrive in pieces.
 */
#include "bbshost/LocalKeyFile.h"

#include <errno.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cstring>

namespace qv {

namespace {

// Four hex digits fill 16 bits, so a longer line is rejected rather than cut.
constexpr std::size_t kMaxDigits = 4;

bool isBlank(char c) {
    return c == ' ' || c == '\t' || c == '\r';
}

int hexDigit(char c) {
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    return -1;
}

}  // namespace

// Blanks at both ends are dropped, so CR LF line ends work; a blank inside is no hex digit and
// rejects the line. " 4B\r" gives 4, then 4 << 4 | 11 = 0x4B.
std::optional<std::uint16_t> parseKeyLine(const std::string& line) {
    std::size_t start = 0;
    std::size_t end = line.size();
    while (start < end && isBlank(line[start])) {
        ++start;
    }
    while (end > start && isBlank(line[end - 1])) {
        --end;
    }
    if (end == start || end - start > kMaxDigits) {
        return std::nullopt;
    }
    std::uint16_t code = 0;
    for (std::size_t i = start; i < end; ++i) {
        const int digit = hexDigit(line[i]);
        if (digit < 0) {
            return std::nullopt;
        }
        code = static_cast<std::uint16_t>(code << 4 | digit);
    }
    return code;
}

std::unique_ptr<LocalKeyFile> LocalKeyFile::open(const std::string& path, std::string& error) {
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0) {
        error = std::strerror(errno);
        return nullptr;
    }
    const bool isFifo = S_ISFIFO(info.st_mode);
    // A FIFO opened for reading and writing never reports an end when its
    // writers come and go, so it is not seen as readable for ever.
    const int fd = ::open(path.c_str(), (isFifo ? O_RDWR : O_RDONLY) | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        error = std::strerror(errno);
        return nullptr;
    }
    return std::unique_ptr<LocalKeyFile>(new LocalKeyFile(fd, isFifo));
}

LocalKeyFile::~LocalKeyFile() {
    ::close(fd_);
}

// Appends to codes and leaves what is already there. The loop ends at end of file, on an empty
// FIFO (the descriptor does not block) and on an error; bytes read before that are still parsed.
void LocalKeyFile::take(std::vector<std::uint16_t>& codes) {
    std::array<char, 512> buffer{};
    for (;;) {
        const ssize_t got = ::read(fd_, buffer.data(), buffer.size());
        if (got <= 0) {
            break;
        }
        partial_.append(buffer.data(), static_cast<std::size_t>(got));
    }
    parseLines(codes);
}

// Lines that do not parse are skipped without a report. With "41\n4" in partial_, 0x41 is added
// and "4" remains; if "2\n" follows, the next call adds 0x42.
void LocalKeyFile::parseLines(std::vector<std::uint16_t>& codes) {
    std::size_t start = 0;
    for (std::size_t end = partial_.find('\n'); end != std::string::npos;
         end = partial_.find('\n', start)) {
        if (const std::optional<std::uint16_t> code =
                parseKeyLine(partial_.substr(start, end - start))) {
            codes.push_back(*code);
        }
        start = end + 1;
    }
    partial_.erase(0, start);
}

}  // namespace qv
