/*
 * Sends the opening and the probe, then loops: receive, decode, send the wire's replies, and sort
 * the decoded data into the probe's report and the caller's keys. The loop also ends when input
 * ends, output fails or a hang-up arrives, and whatever was learned by then is returned.
 */
#include "bbshost/session/TerminalLearning.h"

#include "bbshost/session/HangUp.h"

namespace qv {

namespace {

constexpr std::size_t kLongestEarlyData = 4096;

void sendData(CallerConnection& connection, WireCodec& wire, std::string_view data,
              std::string opening = {}) {
    wire.encode(data, opening);
    if (!opening.empty()) {
        connection.send(opening);
    }
}

}  // namespace

LearnedTerminal learnTerminal(CallerConnection& connection, WireCodec& wire, Clock& clock,
                              const LearningPlan& plan) {
    LearnedTerminal learned;
    std::string opening;
    if (plan.startWire) {
        wire.start(opening);
    }
    sendData(connection, wire, plan.probe ? kCursorProbe : std::string_view(), opening);
    CursorReportFilter reports;
    const std::uint64_t end = clock.milliseconds() + kLearningMilliseconds;
    while (!connection.inputEnded() && !connection.outputFailed() && !hangUpArrived()) {
        // Without a probe only the wire's answers are waited for.
        const bool answered = (!plan.probe || reports.column()) && wire.peerTerminal().settled;
        const std::uint64_t now = clock.milliseconds();
        // A caller who types that much meanwhile waits for the screen no
        // longer, and the rest stays on the line.
        if (answered || now >= end || learned.data.size() >= kLongestEarlyData) {
            break;
        }
        std::string bytes;
        // now is below end here, so the unsigned difference cannot wrap, and the wait is at most
        // the time left.
        connection.receive(static_cast<int>(end - now), -1, bytes);
        std::string data;
        std::string reply;
        wire.decode(bytes, data, reply);
        if (!reply.empty()) {
            connection.send(reply);
        }
        if (plan.probe) {
            reports.feed(data, learned.data);
        } else {
            learned.data += data;
        }
    }
    // Whatever the filter still holds as the possible start of a report goes to the end of the
    // caller's data.
    reports.release(learned.data);
    if (plan.probe) {
        // Sent whenever the probe was, even if no report came.
        sendData(connection, wire, kCursorProbeErase);
    }
    const PeerTerminal peer = wire.peerTerminal();
    learned.facts.type = peer.type;
    learned.facts.size = peer.size;
    learned.facts.announcedGlyphs = peer.glyphs;
    learned.facts.probeColumn = reports.column();
    return learned;
}

}  // namespace qv
