/*
 * Claims a node for the session and, when none can be had, turns that into a line for the caller,
 * a line for the operator and an exit code. Nodes passed over are reported first, then a lock that
 * was won ends the call early. What remains handles only the refusal.
 */
#include "bbshost/SessionNode.h"

#include <cstdio>
#include <string>

namespace qv {

namespace {

constexpr int kCannotLock = 2;

struct Refusal {
    std::string forCaller;
    std::string reason;  // for standard error and the log
};

// A claim that failed outright leaves forCaller empty, so holdSessionNode sends the caller nothing
// and the cause reaches only standard error and the log.
Refusal refusalOf(const HostOptions& options, const Result<NodeClaim>& claim) {
    if (!claim) {
        return {std::string(), "cannot lock a node: " + claim.error()};
    }
    const std::string node = std::to_string(options.node);
    const std::string count = std::to_string(options.nodes.count());
    switch (claim->refusal) {
        case NodeRefusal::kInUse:
            return {"Node " + node + " is in use. Please call again later.",
                    "node " + node + " is in use"};
        case NodeRefusal::kAllBusy:
            return {"All " + count + " nodes are busy. Please call again later.",
                    "all " + count + " nodes are busy"};
        case NodeRefusal::kNone:
            break;
    }
    return {};
}

// Each node passed over, on standard error and in the system log, so that
// the sysop learns what stands in the run directory.
void tellPassedOver(const NodeClaim& claim, LineLog& systemLog) {
    for (const PassedOverNode& passed : claim.passedOver) {
        const std::string line =
            "node " + std::to_string(passed.node) + " passed over: " + passed.why;
        std::fprintf(stderr, "bbshost: %s\n", line.c_str());
        systemLog.write(line);
    }
}

}  // namespace

SessionNode holdSessionNode(const HostOptions& options, CallerConnection& caller,
                            LineLog& systemLog) {
    Result<NodeClaim> claim = options.autoNode
                                  ? claimLowestNode(options.runDirectory, options.nodes)
                                  : claimNode(options.runDirectory, options.node);
    // This comes before the lock is tested, so that passed-over nodes are reported on success as
    // well as on refusal.
    if (claim) {
        tellPassedOver(*claim, systemLog);
    }
    // A claim can hold a value and still carry no lock, namely when nodes were busy, so both are
    // tested.
    if (claim && claim->lock) {
        return SessionNode{std::move(claim->lock), 0};
    }
    const Refusal refusal = refusalOf(options, claim);
    if (!refusal.forCaller.empty()) {
        caller.send("\r\n" + refusal.forCaller + "\r\n");
    }
    std::fprintf(stderr, "bbshost: %s\n", refusal.reason.c_str());
    systemLog.write("session refused: " + refusal.reason);
    // A busy node gives 5, a claim that failed with an error gives 2.
    return SessionNode{nullptr, claim ? kNodeBusy : kCannotLock};
}

}  // namespace qv
