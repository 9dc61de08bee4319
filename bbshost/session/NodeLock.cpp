#include "bbshost/session/NodeLock.h"

#include <errno.h>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cstring>

namespace qv {

// What the lock files take: opening, locking, and the holder's process
// number written in for the sysop.
struct NodeLocking {
    enum class Outcome { kHeld, kTaken, kFailed };

    // Tries to lock node's file without waiting.
    static Outcome tryLock(const std::string& directory, std::uint16_t node,
                           std::unique_ptr<NodeLock>& lock, std::string& error) {
        const std::string path = nodeLockPath(directory, node);
        // Only the sessions' user opens the file: anyone who can open it can
        // also hold the node.
        UniqueFd fd(::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600));
        if (!fd.valid()) {
            error = path + ": " + std::strerror(errno);
            return Outcome::kFailed;
        }
        if (::flock(fd.get(), LOCK_EX | LOCK_NB) != 0) {
            const int reason = errno;
            if (reason == EWOULDBLOCK) {
                return Outcome::kTaken;
            }
            error = path + ": " + std::strerror(reason);
            return Outcome::kFailed;
        }
        noteHolder(fd.get());
        lock.reset(new NodeLock(node, fd.release()));
        return Outcome::kHeld;
    }

    // The holder's process number, for a sysop who looks; nothing depends
    // on it, so a failed write is no failure.
    static void noteHolder(int fd) {
        const std::string pid = std::to_string(::getpid()) + "\n";
        if (::ftruncate(fd, 0) == 0) {
            [[maybe_unused]] const ssize_t put = ::pwrite(fd, pid.data(), pid.size(), 0);
        }
    }
};

std::string nodeLockPath(const std::string& directory, std::uint16_t node) {
    std::string path = directory;
    if (!path.empty() && path.back() != '/') {
        path += '/';
    }
    return path + "bbshost-node-" + std::to_string(node) + ".lock";
}

Result<NodeClaim> claimNode(const std::string& directory, std::uint16_t node) {
    NodeClaim claim;
    std::string error;
    switch (NodeLocking::tryLock(directory, node, claim.lock, error)) {
        case NodeLocking::Outcome::kHeld:
            return claim;
        case NodeLocking::Outcome::kTaken:
            claim.refusal = NodeRefusal::kInUse;
            return claim;
        case NodeLocking::Outcome::kFailed:
            break;
    }
    return failure(error);
}

Result<NodeClaim> claimLowestNode(const std::string& directory, NodeRange range) {
    NodeClaim claim;
    std::string error;
    for (std::uint32_t node = range.first; node <= range.last; ++node) {
        switch (
            NodeLocking::tryLock(directory, static_cast<std::uint16_t>(node), claim.lock, error)) {
            case NodeLocking::Outcome::kHeld:
                return claim;
            case NodeLocking::Outcome::kTaken:
                break;
            case NodeLocking::Outcome::kFailed:
                return failure(error);
        }
    }
    claim.refusal = NodeRefusal::kAllBusy;
    return claim;
}

}  // namespace qv
