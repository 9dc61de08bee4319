// The caller's connection: a TCP socket sends without Nagle's delay, any
// other descriptor is left as it is.
#include "bbshost/session/CallerConnection.h"

#include <gtest/gtest.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

namespace qv {
namespace {

// A connected pair of TCP sockets on the loopback; -1 in both on failure.
struct TcpPair {
    int accepted = -1;
    int connected = -1;
    // The port is left at 0, so the kernel picks a free one and getsockname writes it back into
    // address for the connect. Without that step the connect would have no port to go to.
    TcpPair() {
        const int listener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t size = sizeof address;
        if (::bind(listener, reinterpret_cast<sockaddr*>(&address), size) == 0 &&
            ::listen(listener, 1) == 0 &&
            ::getsockname(listener, reinterpret_cast<sockaddr*>(&address), &size) == 0) {
            connected = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
            // The kernel completes the connection from the listen queue, so connect returns before
            // accept4 is called and one thread can do both.
            if (::connect(connected, reinterpret_cast<sockaddr*>(&address), size) == 0) {
                accepted = ::accept4(listener, nullptr, nullptr, SOCK_CLOEXEC);
            }
        }
        ::close(listener);
    }
    ~TcpPair() {
        ::close(accepted);
        ::close(connected);
    }
};

// Gives 0 while Nagle's delay is on, nonzero once it is off, and -1 when the option cannot be
// read.
int noDelay(int fd) {
    int value = -1;
    socklen_t size = sizeof value;
    return ::getsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &value, &size) == 0 ? value : -1;
}

TEST(CallerConnection, ATcpCallerIsSentToWithoutDelay) {
    TcpPair tcp;
    ASSERT_GE(tcp.accepted, 0);
    // A new TCP socket starts with the delay on; checking that first shows that the change below
    // comes from sendWithoutDelay.
    ASSERT_EQ(noDelay(tcp.accepted), 0);
    CallerConnection connection(tcp.accepted, tcp.accepted);
    connection.sendWithoutDelay();
    EXPECT_NE(noDelay(tcp.accepted), 0);
    connection.send("x");
    char byte = 0;
    EXPECT_EQ(::read(tcp.connected, &byte, 1), 1);
    EXPECT_FALSE(connection.outputFailed());
}

// TCP_NODELAY does not exist on these descriptors, so asking for it must not count as failed
// output or stop the bytes sent afterwards.
TEST(CallerConnection, PipesAndLocalSocketsAreLeftAsTheyAre) {
    int pipeFds[2];
    ASSERT_EQ(::pipe(pipeFds), 0);
    // Both ends of one pipe serve as the caller's input and output; the single byte fits in the
    // pipe's buffer, so nobody has to read it.
    CallerConnection piped(pipeFds[0], pipeFds[1]);
    piped.sendWithoutDelay();
    piped.send("x");
    EXPECT_FALSE(piped.outputFailed());
    int pair[2];
    ASSERT_EQ(::socketpair(AF_UNIX, SOCK_STREAM, 0, pair), 0);
    CallerConnection local(pair[0], pair[0]);
    local.sendWithoutDelay();
    local.send("x");
    EXPECT_FALSE(local.outputFailed());
    for (int fd : {pipeFds[0], pipeFds[1], pair[0], pair[1]}) {
        ::close(fd);
    }
}

}  // namespace
}  // namespace qv
