/*
 * Turns a parsed drop file into the session's settings and checks the inherited descriptor before
 * it is used as the caller's line. Plain values are copied first, then the comm type decides:
 * serial is refused, telnet has its handle examined, and otherwise the socket stays -1. A reason
 * found by the checks becomes a failure that carries the drop file's path and line number.
 */
#include "bbshost/doors/DropFileSession.h"

#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>

namespace qv {

namespace {

// What a descriptor's file is, in a few words.
std::string kindOf(mode_t mode) {
    if (S_ISREG(mode)) {
        return "a regular file";
    }
    if (S_ISDIR(mode)) {
        return "a directory";
    }
    if (S_ISCHR(mode)) {
        return "a character device";
    }
    if (S_ISBLK(mode)) {
        return "a block device";
    }
    if (S_ISFIFO(mode)) {
        return "a pipe";
    }
    // A socket would end up here too, but whyNoCallerSocket asks only after ruling one out.
    return "a file of an unknown kind";
}

std::string socketTypeOf(int type) {
    switch (type) {
        case SOCK_DGRAM:
            return "a datagram socket";
        case SOCK_SEQPACKET:
            return "a packet socket";
        case SOCK_RAW:
            return "a raw socket";
        default:
            return "a socket of type " + std::to_string(type);
    }
}

// Why the descriptor is no connected stream socket, the caller's line; empty
// when it is one.
std::string whyNoCallerSocket(int fd) {
    const std::string handle = "comm handle " + std::to_string(fd);
    // F_GETFD changes nothing and fails for a number that is not open, a negative one included.
    if (::fcntl(fd, F_GETFD) < 0) {
        return handle + " is not an open descriptor of this process";
    }
    struct stat info {};
    if (::fstat(fd, &info) != 0) {
        return handle + " cannot be examined";
    }
    // This precedes the socket queries below, which work on sockets only; a pipe as handle 7 gives
    // "comm handle 7 is not a socket (a pipe)".
    if (!S_ISSOCK(info.st_mode)) {
        return handle + " is not a socket (" + kindOf(info.st_mode) + ")";
    }
    int type = 0;
    socklen_t size = sizeof type;
    if (::getsockopt(fd, SOL_SOCKET, SO_TYPE, &type, &size) != 0 || type != SOCK_STREAM) {
        return handle + " is not a stream socket (" + socketTypeOf(type) + ")";
    }
    sockaddr_storage peer{};
    socklen_t peerSize = sizeof peer;
    // Only success matters here, the address is not used: a listening or unconnected stream socket
    // has no peer and fails.
    if (::getpeername(fd, reinterpret_cast<sockaddr*>(&peer), &peerSize) != 0) {
        return handle + " is not a connected socket";
    }
    return std::string();
}

}  // namespace

Result<DropFileSession> dropFileSession(const DropFile& drop, const std::string& path) {
    DropFileSession session;
    session.node = drop.node;
    session.terminal = terminalOf(drop.emulation);
    session.minutesLeft = drop.minutesLeft;
    session.handle = drop.handle;
    session.realName = drop.realName;
    if (drop.commType == CommType::kSerial) {
        return failure(path +
                       ":1: comm type 1 (a serial port) is not supported; the host serves a "
                       "telnet socket (2) or the local terminal (0)");
    }
    if (drop.commType == CommType::kTelnet) {
        // The caller's screen goes where the handle leads and its keys come
        // from there: only a connected stream socket is a caller.
        const std::string why = whyNoCallerSocket(drop.commHandle);
        // On refusal the descriptor is left open with its flags unchanged.
        if (!why.empty()) {
            return failure(path + ":2: " + why);
        }
        ::fcntl(drop.commHandle, F_SETFD, ::fcntl(drop.commHandle, F_GETFD) | FD_CLOEXEC);
        session.socket = drop.commHandle;
    }
    return session;
}

}  // namespace qv
