#include "dos/SmallTextFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "base/TextLines.h"
#include "platform/Descriptors.h"

namespace qv {

namespace {

std::string systemReason(const std::string& path) {
    return path + ": " + std::strerror(errno);
}

}  // namespace

Result<std::vector<std::string>> readTextFileLines(const std::string& path) {
    // O_NONBLOCK: the open of a FIFO does not wait for a writer; only a
    // regular file is read, a FIFO or a device could keep the read waiting.
    const UniqueFd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
    if (!fd.valid()) {
        return failure(systemReason(path));
    }
    struct stat status;
    if (::fstat(fd.get(), &status) != 0 || !S_ISREG(status.st_mode)) {
        return failure(path + ": not a regular file");
    }
    std::string text;
    std::string error;
    char block[8192];
    for (;;) {
        ssize_t got = ::read(fd.get(), block, sizeof block);
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got < 0) {
            error = systemReason(path);
            break;
        }
        if (got == 0) {
            break;
        }
        text.append(block, static_cast<std::size_t>(got));
        if (text.size() > kMaxTextFileSize) {
            error = path + ": larger than " + std::to_string(kMaxTextFileSize) + " bytes";
            break;
        }
    }
    if (!error.empty()) {
        return failure(error);
    }
    return splitTextLines(text);
}

}  // namespace qv
