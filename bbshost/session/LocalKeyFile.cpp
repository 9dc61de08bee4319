#include "bbshost/session/LocalKeyFile.h"

#include <errno.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <charconv>
#include <cstring>

#include "platform/OwnFile.h"

namespace qv {

namespace {

// Four hex digits reach at most FFFF, so a code that passes this limit fits its 16 bits.
constexpr std::size_t kMaxDigits = 4;

// Empty when the FIFO of status belongs to the effective user.
std::string whyNotOwnFifo(const struct stat& status) {
    if (status.st_uid != ::geteuid()) {
        return "another user's FIFO (uid " + std::to_string(status.st_uid) + ")";
    }
    return std::string();
}

bool isBlank(char c) {
    return c == ' ' || c == '\t' || c == '\r';
}

}  // namespace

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
    const char* last = line.data() + end;
    const std::from_chars_result read = std::from_chars(line.data() + start, last, code, 16);
    // from_chars takes no 0x prefix: "0x1b" stops at the x, short of last, and is refused.
    if (read.ec != std::errc() || read.ptr != last) {
        return std::nullopt;
    }
    return code;
}

Result<std::unique_ptr<LocalKeyFile>> LocalKeyFile::open(const std::string& path) {
    struct stat named {};
    if (::lstat(path.c_str(), &named) != 0) {
        return failure(std::strerror(errno));
    }
    if (!S_ISREG(named.st_mode) && !S_ISFIFO(named.st_mode) && !S_ISLNK(named.st_mode)) {
        return failure("not a regular file or a FIFO but " + fileKindOf(named.st_mode));
    }
    const bool isFifo = S_ISFIFO(named.st_mode);
    // A FIFO opened for reading and writing never reports an end when its
    // writers come and go, so it is not seen as readable for ever.
    Result<UniqueFd> fd = openWithoutFollowing(path, isFifo ? O_RDWR : O_RDONLY);
    if (!fd) {
        return failure(fd.error());
    }
    struct stat opened {};
    if (::fstat(fd->get(), &opened) != 0) {
        return failure(std::strerror(errno));
    }
    if (opened.st_dev != named.st_dev || opened.st_ino != named.st_ino) {
        return failure("replaced by another file while it was opened");
    }
    // Where others may make entries, the keys must come from the host's
    // user: anyone else's file or FIFO there could type the sysop's keys.
    if (othersMayWriteBeside(path)) {
        const std::string why = isFifo ? whyNotOwnFifo(opened) : whyNotOwnFile(opened);
        if (!why.empty()) {
            return failure(why);
        }
    }
    return std::unique_ptr<LocalKeyFile>(new LocalKeyFile(fd->release(), isFifo));
}

void LocalKeyFile::take(std::vector<std::uint16_t>& codes) {
    std::array<char, 512> buffer{};
    for (;;) {
        const ssize_t got = ::read(fd_.get(), buffer.data(), buffer.size());
        // An empty FIFO (-1), the end of a file (0) and an error all end the loop; what was read
        // before is still parsed.
        if (got <= 0) {
            break;
        }
        partial_.append(buffer.data(), static_cast<std::size_t>(got));
    }
    parseLines(codes);
}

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
