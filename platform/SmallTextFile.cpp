#include "platform/SmallTextFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "base/TextLines.h"

namespace qv {

namespace {

std::string systemReason(const std::string& path) {
    return path + ": " + std::strerror(errno);
}

}  // namespace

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

}  // namespace qv
