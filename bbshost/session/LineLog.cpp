#include "bbshost/session/LineLog.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/OwnFile.h"

namespace qv {

namespace {

// Only the host's user and group read what it logs (callers' names, where
// they came from).
constexpr mode_t kNewLogMode = 0640;

}  // namespace

Result<std::unique_ptr<LineLog>> LineLog::open(const std::string& path) {
    // Where others may make entries, the log must be a file of the host's
    // user: anything else at its name may have been put there to be written
    // to. What stands there is looked at before the open, which a FIFO could
    // fail, and the file opened after it.
    const bool shared = othersMayWriteBeside(path);
    struct stat status {};
    if (shared && ::lstat(path.c_str(), &status) == 0 && !S_ISLNK(status.st_mode)) {
        const std::string why = whyNotOwnFile(status);
        if (!why.empty()) {
            return failure(why);
        }
    }
    // Close-on-exec, so that no program the host starts inherits it; never
    // through a link, and never waiting for a FIFO's reader.
    Result<UniqueFd> fd = openWithoutFollowing(path, O_WRONLY | O_CREAT | O_APPEND, kNewLogMode);
    if (!fd) {
        return failure(fd.error());
    }
    if (::fstat(fd->get(), &status) != 0) {
        return failure(std::strerror(errno));
    }
    if (shared) {
        const std::string why = whyNotOwnFile(status);
        if (!why.empty()) {
            return failure(why);
        }
    }
    // A FIFO or a device that the sysop named takes whole lines, as before.
    const int flags = ::fcntl(fd->get(), F_GETFL);
    if (flags < 0 || ::fcntl(fd->get(), F_SETFL, flags & ~O_NONBLOCK) != 0) {
        return failure(std::strerror(errno));
    }
    auto log = std::make_unique<LineLog>();
    log->fd_ = std::move(*fd);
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
