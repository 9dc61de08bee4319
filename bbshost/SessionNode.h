// The session's node, held for the whole session: the node of --node N (or
// of the drop file), or with --node auto the lowest free node of --nodes. A
// session that cannot have its node is refused: the caller reads a line
// about it, and standard error and the system log say why.
#pragma once

#include <memory>

#include "bbshost/HostOptions.h"
#include "bbshost/session/CallerConnection.h"
#include "bbshost/session/LineLog.h"
#include "bbshost/session/NodeLock.h"

namespace qv {

// The exit code of a session refused because its node is in use or all
// nodes are busy.
constexpr int kNodeBusy = 5;

struct SessionNode {
    std::unique_ptr<NodeLock> lock;  // null when the session is refused
    // When refused: kNodeBusy, or 2 when a lock file cannot be used.
    int exitCode = 0;
};

// Holds the node of options in options.runDirectory, or tells the refusal
// to the caller (a line on caller), standard error and systemLog. Nodes
// passed over on the way ("node N passed over: PATH: what it is") go to
// standard error and systemLog either way.
SessionNode holdSessionNode(const HostOptions& options, CallerConnection& caller,
                            LineLog& systemLog);

}  // namespace qv
