// The node of a session on a board, held for the session's whole life by an
// flock(2)ed file "bbshost-node-N.lock" in a run directory (the system
// directory unless --run-dir names another). The kernel releases the lock
// when the process ends, however it ends (kill -9 too). The descriptor is
// close-on-exec, and the transfer programs are started with every other
// descriptor closed, so no program that the host starts holds the node.
//
// The lock files stay in the directory: removing one as a session ends would
// let the next session lock a new file of that name while another still
// holds the old one. The directory may be one that others write (mode
// 1777): a lock file is opened without following a link, and used only when
// it is a regular file of one link that the effective user owns.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "base/Result.h"
#include "platform/Descriptors.h"

namespace qv {

struct NodeRange {
    std::uint16_t first = 1;
    std::uint16_t last = 255;

    std::uint32_t count() const { return std::uint32_t{last} - first + 1; }
};

class NodeLock {
  public:
    std::uint16_t node() const { return node_; }

  private:
    friend struct NodeLocking;
    NodeLock(std::uint16_t node, int fd) : node_(node), fd_(fd) {}

    std::uint16_t node_;
    UniqueFd fd_;
};

enum class NodeRefusal {
    kNone,
    kInUse,    // the node asked for is held by another live session
    kAllBusy,  // every node of the range is held
};

// A node whose lock file was not used: what stands at its name is not a
// regular file of one link that the sessions' user owns (a link, another
// user's file, a FIFO...), which a run directory that others may write can
// hold. why names the file and says what it is.
struct PassedOverNode {
    std::uint16_t node;
    std::string why;
};

// A node held, or why none is: held by others. A lock file that cannot be
// made or locked is a failure of the claim, with the file's path and the
// system's reason.
struct NodeClaim {
    std::unique_ptr<NodeLock> lock;  // null when refusal is set
    NodeRefusal refusal = NodeRefusal::kNone;
    std::vector<PassedOverNode> passedOver;  // the nodes tried and not used, in order
};

// The path of node's lock file in directory.
std::string nodeLockPath(const std::string& directory, std::uint16_t node);

// Holds node; kInUse when another process holds it. A lock file that is
// not the sessions' own is a failure, with why.
Result<NodeClaim> claimNode(const std::string& directory, std::uint16_t node);

// Holds the lowest node of range that no other process holds, passing over
// the nodes whose lock files are not the sessions' own; kAllBusy when no
// node is left. Two processes that claim at once never get the same node.
Result<NodeClaim> claimLowestNode(const std::string& directory, NodeRange range);

}  // namespace qv
