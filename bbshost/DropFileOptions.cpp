#include "bbshost/DropFileOptions.h"

#include "base/PrintableText.h"
#include "bbshost/session/HangUp.h"

namespace qv {

namespace {

// The most of a drop file's text (the caller's handle) that a log line
// holds: a drop file's line may be as long as the file.
constexpr std::size_t kLoggedFieldLength = 40;

// A drop file's text as a log line shows it: printable, and cut when long.
std::string loggedField(const std::string& text) {
    if (text.empty()) {
        return "-";
    }
    if (text.size() <= kLoggedFieldLength) {
        return printable(text);
    }
    return printable(text.substr(0, kLoggedFieldLength)) + "...";
}

std::string sessionLine(const char* what, const HostOptions& options, const std::string& user) {
    return std::string("session ") + what + ": node " + std::to_string(options.node) + ", user " +
           loggedField(user) + ", terminal " + terminalLogName(options.terminal) +
           (options.callerAddress.empty() ? std::string()
                                          : ", from " + loggedField(options.callerAddress));
}

std::string endName(const HostOptions& options, SessionEnd end, int signalNumber) {
    switch (end) {
        case SessionEnd::kCarrierLost:
            return "carrier lost";
        case SessionEnd::kWriteLimit:
            return "carrier lost, " + writeLimitDetail(options);
        case SessionEnd::kIdleLimit:
            return "idle limit";
        case SessionEnd::kTimeLimit:
            return "time limit";
        case SessionEnd::kSignal:
            return "ended by the sysop (" + signalName(signalNumber) + ")";
        case SessionEnd::kNone:
            break;
    }
    return "extension returned";
}

}  // namespace

void applyDropFile(HostOptions& options, const DropFileSession& session) {
    // The test is on what was typed, not on the value: a typed --node 1 equals the default but
    // still wins.
    if (options.given.count("--node") == 0) {
        options.node = session.node;
    }
    if (options.given.count("--terminal") == 0) {
        options.terminal = session.terminal;
    }
}

std::string sessionStartLine(const HostOptions& options, const std::string& user) {
    return sessionLine("start", options, user);
}

std::string sessionEndLine(const HostOptions& options, const std::string& user, SessionEnd end,
                           int signalNumber) {
    return sessionLine("end", options, user) + ", " + endName(options, end, signalNumber);
}

std::string writeLimitDetail(const HostOptions& options) {
    const std::uint32_t seconds = options.writeTimeoutSeconds;
    return "write limit: nothing reached the caller in " + std::to_string(seconds) +
           (seconds == 1 ? " second" : " seconds");
}

}  // namespace qv

namespace qv {

Result<DropFileSession> takeDropFile(HostOptions& options) {
    Result<DropFile> read = readDropFile(options.dropFile);
    if (!read) {
        return failure(read.error());
    }
    Result<DropFileSession> session = dropFileSession(*read, options.dropFile);
    if (!session) {
        return session;
    }
    // The node the session takes from the drop file is held as --node N is,
    // and 0 is no node there either.
    if (options.given.count("--node") == 0 && session->node == 0) {
        return failure(options.dropFile +
                       ":11: node number 0 is not a node (a number from 1 to 65535)");
    }
    applyDropFile(options, *session);
    return session;
}

}  // namespace qv
