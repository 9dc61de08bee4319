// The node of a session on a board, held for the session's whole life by an
// flock(2)ed file "bbshost-node-N.lock" in a run directory (the system
// directory unless --run-dir names another). The kernel releases the lock
// when the process ends, however it ends (kill -9 too). The descriptor is
// close-on-exec, and the transfer programs are started with every other
// descriptor closed, so no program that the host starts holds the node.
//
// The lock files stay in the directory: removing one as a session ends would
// let the next session lock a new file of that name while another still
// holds the old one.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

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

// A node held, or why none is: held by others. A lock file that cannot be
// opened or locked is a failure of the claim, with the file's path and the
// system's reason.
struct NodeClaim {
    std::unique_ptr<NodeLock> lock;  // null when refusal is set
    NodeRefusal refusal = NodeRefusal::kNone;
};

// The path of node's lock file in directory.
std::string nodeLockPath(const std::string& directory, std::uint16_t node);

// Holds node; kInUse when another process holds it.
Result<NodeClaim> claimNode(const std::string& directory, std::uint16_t node);

// Holds the lowest node of range that no other process holds; kAllBusy when
// every one is held. Two processes that claim at once never get the same
// node.
Result<NodeClaim> claimLowestNode(const std::string& directory, NodeRange range);

}  // namespace qv
