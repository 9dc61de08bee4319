#include "bbshost/session/LineLog.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace qv {

Result<std::unique_ptr<LineLog>> LineLog::open(const std::string& path) {
    // Close-on-exec, so that no program the host starts inherits it.
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0666);
    if (fd < 0) {
        return failure(std::strerror(errno));
    }
    auto log = std::make_unique<LineLog>();
    log->fd_.reset(fd);
    return log;
}

void LineLog::write(std::string_view line) {
    if (!fd_.valid()) {
        return;
    }
    std::string record(line);
    record += '\n';
    std::string_view rest = record;
    // A regular file takes it all at once; a short write (a full disk)
    // goes on where it stopped.
    while (!rest.empty()) {
        const ssize_t put = ::write(fd_.get(), rest.data(), rest.size());
        if (put < 0 && errno == EINTR) {
            continue;
        }
        if (put <= 0) {
            return;
        }
        rest.remove_prefix(static_cast<std::size_t>(put));
    }
}

}  // namespace qv
