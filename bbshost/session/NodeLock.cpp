#include "bbshost/session/NodeLock.h"

#include <errno.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>

#include "platform/OwnFile.h"

namespace qv {

// What the lock files take: opening, checking, locking, and the holder's
// process number written in for the sysop.
struct NodeLocking {
    enum class Outcome { kHeld, kTaken, kPassedOver, kFailed };

    // Opens of a name that comes and goes before one of them holds.
    static constexpr int kAttempts = 8;

    // Tries to lock node's file without waiting. kPassedOver, with why in
    // error, when something other than a lock file of the sessions' user
    // stands at its name; kFailed when no lock file can be made there.
    static Outcome tryLock(const std::string& directory, std::uint16_t node,
                           std::unique_ptr<NodeLock>& lock, std::string& error) {
        const std::string path = nodeLockPath(directory, node);
        UniqueFd fd;
        const Outcome opened = openOwn(path, fd, error);
        if (opened != Outcome::kHeld) {
            return opened;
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

    // Opens the lock file at path, made when there is none: kHeld with fd
    // open on a regular file of one link that the effective user owns.
    // Anyone who can open the file can hold the node, so a new one is open
    // to the sessions' user alone; and the run directory may be one that
    // others write, so nothing is followed or taken that another user put
    // at the name (they could hold it, or have it point at their victim).
    static Outcome openOwn(const std::string& path, UniqueFd& fd, std::string& error) {
        std::string standing;  // why what stands at the name could not be opened
        for (int attempt = 0; attempt < kAttempts; ++attempt) {
            Result<UniqueFd> existing = openWithoutFollowing(path, O_RDWR);
            if (existing) {
                fd = std::move(*existing);
                return checkOwn(path, fd.get(), error);
            }
            if (!isAbsent(path)) {
                standing = path + ": " + existing.error();
                if (!exists(path)) {
                    error = standing;
                    return Outcome::kFailed;
                }
                // Another session may have made the file between the open
                // and the look: it is opened again. What stays unopenable
                // (a link, a FIFO) is passed over after the last attempt.
                continue;
            }
            Result<UniqueFd> made = openWithoutFollowing(path, O_RDWR | O_CREAT | O_EXCL, 0600);
            if (made) {
                fd = std::move(*made);
                return Outcome::kHeld;
            }
            // Another session made it a moment ago: that one is opened.
            if (!exists(path)) {
                error = path + ": " + made.error();
                return Outcome::kFailed;
            }
        }
        error = standing.empty() ? path + ": made and removed again and again by someone else"
                                 : standing;
        return Outcome::kPassedOver;
    }

    static Outcome checkOwn(const std::string& path, int fd, std::string& error) {
        struct stat status {};
        if (::fstat(fd, &status) != 0) {
            error = path + ": " + std::strerror(errno);
            return Outcome::kFailed;
        }
        const std::string why = whyNotOwnFile(status);
        if (!why.empty()) {
            error = path + ": " + why;
            return Outcome::kPassedOver;
        }
        return Outcome::kHeld;
    }

    static bool isAbsent(const std::string& path) {
        struct stat status {};
        return ::lstat(path.c_str(), &status) != 0 && errno == ENOENT;
    }
    static bool exists(const std::string& path) {
        struct stat status {};
        return ::lstat(path.c_str(), &status) == 0;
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
        case NodeLocking::Outcome::kPassedOver:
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
            case NodeLocking::Outcome::kPassedOver:
                claim.passedOver.push_back({static_cast<std::uint16_t>(node), error});
                break;
            case NodeLocking::Outcome::kFailed:
                return failure(error);
        }
    }
    claim.refusal = NodeRefusal::kAllBusy;
    return claim;
}

}  // namespace qv
