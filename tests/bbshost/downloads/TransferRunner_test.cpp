// Transfers by the real lrzsz programs over a socket pair, plain and
// telnet, a program on a terminal, and the ways a transfer goes wrong.
#include "bbshost/downloads/TransferRunner.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <termios.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <cstring>

#include "bbshost/downloads/TransferProtocols.h"
#include "platform/Descriptors.h"
#include "tests/bbshost/DoorCaller.h"
#include "tests/bbshost/ZmodemFrames.h"
#include "tests/support/ScratchDirectory.h"

namespace qv {
namespace {

using Argv = std::vector<std::string>;

class TransferRunnerTest : public ::testing::Test {
  protected:
    TransferRunnerTest() {
        signal(SIGPIPE, SIG_IGN);  // as the host has it
        socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, line_);
        tmp_.makeDirectory("area");
        tmp_.makeDirectory("caller");
        tmp_.write("area/ONE.ZIP", randomBytes(70000, 1));
        tmp_.write("area/TWO.ZIP", randomBytes(3000, 2));
    }
    ~TransferRunnerTest() override {
        for (int fd : line_) {
            if (fd >= 0) {
                close(fd);
            }
        }
    }

    TransferDescriptors host(bool telnet) {
        return TransferDescriptors{line_[0], line_[0], telnet ? &wire_ : nullptr};
    }
    int callerEnd() const { return line_[1]; }
    Argv send(const char* key, const Argv& names) const {
        Argv files;
        for (const std::string& name : names) {
            files.push_back(tmp_.file("area/" + name));
        }
        return TransferProtocols::runs(*TransferProtocols().find(key[0]), files).front();
    }
    void expectReceived(const std::string& name) const {
        EXPECT_EQ(tmp_.read("caller/" + name), tmp_.read("area/" + name)) << name;
    }

    ChildWatch children_;
    ScratchDirectory tmp_;
    SteadyClock clock_;
    TelnetWire wire_;  // the connection's telnet layer, binary both ways
    int line_[2] = {-1, -1};
};

TEST_F(TransferRunnerTest, ZmodemOnThePlainStreamDeliversTheFiles) {
    pid_t rz = startReceiver({"rz", "-q"}, callerEnd(), tmp_.file("caller"));
    TransferOutcome outcome =
        runTransfer(send("Z", {"ONE.ZIP", "TWO.ZIP"}), host(false), {}, clock_);
    EXPECT_EQ(outcome.result, TransferResult::kCompleted) << outcome.detail;
    EXPECT_EQ(outcome.detail, "exit 0");
    EXPECT_EQ(waitReceiver(rz), 0);
    expectReceived("ONE.ZIP");
    expectReceived("TWO.ZIP");
    EXPECT_TRUE(children_.noChildLeft());
}

TEST_F(TransferRunnerTest, ZmodemOverTelnetDeliversFilesFullOfIac) {
    DoorCaller client(callerEnd(), callerEnd(), true);
    pid_t rz = client.attachReceiver(tmp_.file("caller"));
    TransferOutcome outcome =
        runTransfer(send("Z", {"ONE.ZIP", "TWO.ZIP"}), host(true), {}, clock_);
    EXPECT_EQ(outcome.result, TransferResult::kCompleted) << outcome.detail;
    EXPECT_EQ(waitReceiver(rz), 0);
    client.stop();
    expectReceived("ONE.ZIP");
    expectReceived("TWO.ZIP");
}

// A caller that has refused BINARY both ways gets a CR alone as CR NUL (and
// drops the NUL) and sends its CR as CR NUL: the file still arrives byte for
// byte.
TEST_F(TransferRunnerTest, ZmodemOverTelnetToANetworkVirtualTerminalKeepsItsLineEnds) {
    std::string bytes;
    for (int i = 0; i < 3000; ++i) {
        bytes += std::string("\r\0\r\n\r\xff", 6) + static_cast<char>(i);
    }
    tmp_.write("area/CRNUL.ZIP", bytes);
    const TelnetLineEnds nvt{true, true};
    DoorCaller client(callerEnd(), callerEnd(), true, nvt);
    pid_t rz = client.attachReceiver(tmp_.file("caller"));
    TelnetWire wire;
    negotiateLineEnds(wire, nvt);
    TransferOutcome outcome = runTransfer(
        send("Z", {"CRNUL.ZIP"}), TransferDescriptors{line_[0], line_[0], &wire}, {}, clock_);
    EXPECT_EQ(outcome.result, TransferResult::kCompleted) << outcome.detail;
    EXPECT_EQ(waitReceiver(rz), 0);
    client.stop();
    expectReceived("CRNUL.ZIP");
}

// A caller whose answer to the BINARY offer and whose window size come in
// while the program runs: the program's CR goes as it is from then on, and
// the connection's telnet layer knows both after the transfer.
TEST_F(TransferRunnerTest, WhatTheCallerAgreesToDuringATransferHoldsAfterIt) {
    TelnetWire wire;
    negotiateLineEnds(wire, TelnetLineEnds{true, true});
    const std::string naws("\xff\xfa\x1f\x00\x84\x00\x32\xff\xf0", 9);  // 132 x 50
    writeAllBytes(callerEnd(), kPeerDoesBinary + kPeerWillBinary + naws);
    TransferOutcome outcome = runTransfer(
        {"printf", "a\\rb\\r"}, TransferDescriptors{line_[0], line_[0], &wire}, {}, clock_);
    EXPECT_EQ(outcome.result, TransferResult::kCompleted) << outcome.detail;
    setNonBlocking(callerEnd());
    char block[64];
    const ssize_t got = read(callerEnd(), block, sizeof block);
    EXPECT_EQ(std::string(block, static_cast<std::size_t>(std::max<ssize_t>(got, 0))), "a\rb\r");
    EXPECT_FALSE(wire.lineEnds().nvtToCaller);
    EXPECT_FALSE(wire.lineEnds().nvtFromCaller);
    ASSERT_TRUE(wire.peerTerminal().size.has_value());
    EXPECT_EQ(wire.peerTerminal().size->columns, 132);
    EXPECT_EQ(wire.peerTerminal().size->rows, 50);
    EXPECT_TRUE(children_.noChildLeft());
}

TEST_F(TransferRunnerTest, YmodemAndXmodemToo) {
    pid_t rb = startReceiver({"rz", "-q", "--ymodem"}, callerEnd(), tmp_.file("caller"));
    EXPECT_EQ(runTransfer(send("Y", {"TWO.ZIP"}), host(false), {}, clock_).result,
              TransferResult::kCompleted);
    EXPECT_EQ(waitReceiver(rb), 0);
    expectReceived("TWO.ZIP");

    pid_t rx = startReceiver({"rz", "-q", "--xmodem", "X.ZIP"}, callerEnd(), tmp_.file("caller"));
    EXPECT_EQ(runTransfer(send("X", {"TWO.ZIP"}), host(false), {}, clock_).result,
              TransferResult::kCompleted);
    EXPECT_EQ(waitReceiver(rx), 0);
    // Xmodem pads the last block to 128 bytes with Ctrl-Z.
    EXPECT_EQ(tmp_.read("caller/X.ZIP").substr(0, 3000), tmp_.read("area/TWO.ZIP"));
}

TEST_F(TransferRunnerTest, TheProgramGetsNoOtherDescriptorOfTheHost) {
    int pipes[2];
    ASSERT_EQ(pipe(pipes), 0);  // without close-on-exec
    ASSERT_EQ(dup2(pipes[0], 60), 60);
    TransferOutcome outcome = runTransfer({"ls", "/proc/self/fd"}, host(false), {}, clock_);
    EXPECT_EQ(outcome.result, TransferResult::kCompleted);
    char listing[256] = {};
    ssize_t got = read(callerEnd(), listing, sizeof listing - 1);
    ASSERT_GT(got, 0);
    EXPECT_EQ(std::string(listing), "0\n1\n2\n3\n");  // 3: ls's own look at the directory
    close(60);
    close(pipes[0]);
    close(pipes[1]);
}

// What comes out of fd within a few seconds, up to size bytes.
std::string readUpTo(int fd, std::size_t size) {
    std::string bytes;
    char block[256];
    pollfd ready{fd, POLLIN, 0};
    while (bytes.size() < size && poll(&ready, 1, 3000) > 0) {
        ssize_t got = read(fd, block, std::min(sizeof block, size - bytes.size()));
        if (got <= 0) {
            break;
        }
        bytes.append(block, static_cast<std::size_t>(got));
    }
    return bytes;
}

// sz flushes its terminal as it ends; on a pseudo-terminal that throws away
// what the other side has not read yet (Zmodem's closing "OO"). Here the
// caller reads only once the program is over, each time; the bytes arrive
// as they were sent (no line ends added), and the terminal keeps its modes.
TEST_F(TransferRunnerTest, ATerminalGetsEveryByteOfAProgramThatFlushesItAsItEnds) {
    int master = -1;
    int terminal = -1;
    ASSERT_EQ(openpty(&master, &terminal, nullptr, nullptr, nullptr), 0);
    termios modes{};
    ASSERT_EQ(tcgetattr(terminal, &modes), 0);
    modes.c_lflag &= ~(ICANON | ECHO);  // as the host has it: output still processed
    ASSERT_EQ(tcsetattr(terminal, TCSANOW, &modes), 0);
    const std::string bytes = "O\nO\r\xff";
    for (int run = 0; run < 20 && !HasFailure(); ++run) {
        TransferOutcome outcome =
            runTransfer({QV_FLUSH_ON_EXIT, bytes}, TransferDescriptors{terminal, terminal, nullptr},
                        {}, clock_);
        EXPECT_EQ(outcome.result, TransferResult::kCompleted) << outcome.detail;
        EXPECT_EQ(readUpTo(master, bytes.size()), bytes) << "run " << run;
    }
    termios after{};
    ASSERT_EQ(tcgetattr(terminal, &after), 0);
    EXPECT_EQ(after.c_iflag, modes.c_iflag);
    EXPECT_EQ(after.c_oflag, modes.c_oflag);
    EXPECT_EQ(after.c_lflag, modes.c_lflag);
    close(master);
    close(terminal);
    EXPECT_TRUE(children_.noChildLeft());
}

// Under valgrind's memcheck (the valgrind run of the tests) posix_spawn runs
// as a fork, so a program that cannot start shows as its child's exit 127.
bool underMemcheck() {
    const char* preload = std::getenv("LD_PRELOAD");
    return preload != nullptr && std::strstr(preload, "vgpreload") != nullptr;
}

TEST_F(TransferRunnerTest, AProgramThatFailsOrCannotStartIsAFailure) {
    TransferOutcome missing = runTransfer({"no-such-transfer-program"}, host(false), {}, clock_);
    EXPECT_EQ(missing.result, TransferResult::kFailed);
    EXPECT_EQ(missing.detail,
              underMemcheck() ? "exit 127"
                              : "cannot start no-such-transfer-program: No such file or directory");

    TransferOutcome failed = runTransfer({"ls", tmp_.file("nothing here")}, host(true), {}, clock_);
    EXPECT_EQ(failed.result, TransferResult::kFailed);
    EXPECT_NE(failed.detail.find("exit 2: ls: cannot access"), std::string::npos) << failed.detail;
    EXPECT_TRUE(children_.noChildLeft());
}

TEST_F(TransferRunnerTest, FiveCtrlXFromATelnetCallerAbort) {
    ASSERT_EQ(write(callerEnd(), "\x18\x18\x18\x18\x18", 5), 5);
    auto start = std::chrono::steady_clock::now();
    TransferOutcome outcome = runTransfer(send("Z", {"ONE.ZIP"}), host(true), {}, clock_);
    EXPECT_EQ(outcome.result, TransferResult::kAborted) << outcome.detail;
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
    EXPECT_TRUE(children_.noChildLeft());
}

// The caller takes the first bytes and hangs up; the program is stopped.
TEST_F(TransferRunnerTest, ALostCarrierEndsTheTransfer) {
    for (bool telnet : {false, true}) {
        int pair[2];
        ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, pair), 0);
        std::thread caller([&] {
            char block[512];
            EXPECT_GT(read(pair[1], block, sizeof block), 0);
            close(pair[1]);
        });
        TelnetWire wire;
        TransferOutcome outcome = runTransfer(
            send("Z", {"ONE.ZIP"}), TransferDescriptors{pair[0], pair[0], telnet ? &wire : nullptr},
            {}, clock_);
        caller.join();
        close(pair[0]);
        EXPECT_EQ(outcome.result, TransferResult::kCarrierLost) << telnet << outcome.detail;
    }
    EXPECT_TRUE(children_.noChildLeft());
}

// A receiver that never answers: the program is stopped once the wait has
// run out (telnet commands from the caller are no answer); one that answers
// late, within the wait, is not.
TEST_F(TransferRunnerTest, AReceiverThatNeverAnswersIsGivenUpAfterTheWait) {
    TransferWatch watch;
    watch.receiverWaitMs = 500;
    for (bool telnet : {false, true}) {
        SCOPED_TRACE(telnet ? "telnet" : "plain");
        if (telnet) {
            ASSERT_EQ(write(callerEnd(), "\xff\xfd\x01", 3), 3);  // IAC DO ECHO
        }
        auto start = std::chrono::steady_clock::now();
        TransferOutcome outcome = runTransfer(send("Z", {"ONE.ZIP"}), host(telnet), watch, clock_);
        EXPECT_EQ(outcome.result, TransferResult::kNoReceiver) << outcome.detail;
        EXPECT_EQ(outcome.detail, "no receiver answered in 1 second");
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
        // The sender's first frames, and its cancel.
        char frames[4096];
        for (pollfd ready{callerEnd(), POLLIN, 0}; poll(&ready, 1, 100) > 0;) {
            if (read(callerEnd(), frames, sizeof frames) <= 0) {
                break;
            }
        }
    }
    EXPECT_TRUE(children_.noChildLeft());
}

TEST_F(TransferRunnerTest, AReceiverThatAnswersWithinTheWaitGetsTheFiles) {
    TransferWatch watch;
    watch.receiverWaitMs = 3000;
    std::thread late([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(1000));
        waitReceiver(startReceiver({"rz", "-q"}, callerEnd(), tmp_.file("caller")));
    });
    TransferOutcome outcome = runTransfer(send("Z", {"TWO.ZIP"}), host(false), watch, clock_);
    late.join();
    EXPECT_EQ(outcome.result, TransferResult::kCompleted) << outcome.detail;
    expectReceived("TWO.ZIP");
}

// Writes a receiver's first answers as rz does, once sz has asked for
// them; after them sz sends the file's data.
void answerAsReceiver(int fd) {
    writeAllBytes(fd, kZrinit);
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    writeAllBytes(fd, kZrpos);
}

std::chrono::milliseconds since(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() -
                                                                 start);
}

// A receiver that answers and then reads nothing more, on a socket (telnet
// or plain) and on a pipe: once nothing has reached it for the write limit
// the program is stopped, however it writes to the caller.
TEST_F(TransferRunnerTest, AReceiverThatStopsReadingIsGoneAfterTheWriteLimit) {
    tmp_.write("area/BIG.ZIP", randomBytes(4 << 20, 3));
    TransferWatch watch;
    watch.writeLimitMs = 1000;
    watch.receiverStart = ReceiverStart::kZmodem;
    watch.receiverWaitMs = 5000;
    int up[2];
    int down[2];
    ASSERT_EQ(pipe2(up, O_CLOEXEC), 0);
    ASSERT_EQ(pipe2(down, O_CLOEXEC), 0);
    struct Way {
        const char* name;
        TransferDescriptors host;
        int callerOut;
    } ways[] = {{"telnet socket", host(true), callerEnd()},
                {"plain socket", host(false), callerEnd()},
                {"pipes", TransferDescriptors{up[0], down[1], nullptr}, up[1]}};
    for (const Way& way : ways) {
        SCOPED_TRACE(way.name);
        std::thread receiver([&] { answerAsReceiver(way.callerOut); });
        const auto start = std::chrono::steady_clock::now();
        TransferOutcome outcome = runTransfer(send("Z", {"BIG.ZIP"}), way.host, watch, clock_);
        receiver.join();
        EXPECT_EQ(outcome.result, TransferResult::kWriteLimit) << outcome.detail;
        EXPECT_EQ(outcome.detail, "nothing reached the caller in 1 second");
        // The limit, after the moments the line takes to fill, plus the
        // program's stop.
        EXPECT_LT(since(start).count(), 1000 + 2000);
        EXPECT_TRUE(children_.noChildLeft());
        // What the program left on the line is not the next way's.
        for (int fd : {callerEnd(), down[0]}) {
            setNonBlocking(fd);
            char block[65536];
            while (read(fd, block, sizeof block) > 0) {
            }
        }
    }
    for (int fd : {up[0], up[1], down[0], down[1]}) {
        close(fd);
    }
}

// A telnet caller who floods commands and reads nothing: their answers wait
// for it and its input is no longer read, so the write limit ends it. (A
// flood that went on would be seen as a lost carrier after some seconds.)
TEST_F(TransferRunnerTest, AFloodOfTelnetCommandsFromACallerWhoReadsNothingEndsAtTheWriteLimit) {
    TransferWatch watch;
    watch.writeLimitMs = 1000;
    std::atomic<bool> done{false};
    std::thread flood([&] {
        std::string commands;
        for (int i = 0; i < 4096; ++i) {
            commands += "\xff\xfd\x01";  // IAC DO ECHO
        }
        setNonBlocking(callerEnd());
        const auto start = std::chrono::steady_clock::now();
        while (!done && since(start) < std::chrono::seconds(8)) {
            if (write(callerEnd(), commands.data(), commands.size()) < 0) {
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            }
        }
        shutdown(callerEnd(), SHUT_WR);
    });
    const auto start = std::chrono::steady_clock::now();
    TransferOutcome outcome = runTransfer(send("Z", {"ONE.ZIP"}), host(true), watch, clock_);
    done = true;
    flood.join();
    EXPECT_EQ(outcome.result, TransferResult::kWriteLimit) << outcome.detail;
    EXPECT_LT(since(start).count(), 1000 + 2000);
    EXPECT_TRUE(children_.noChildLeft());
}

// A caller who reads what the program sends and sends a byte now and then,
// but starts no receive: the wait ends as if it had sent nothing.
TEST_F(TransferRunnerTest, AByteNowAndThenIsNoReceiversAnswer) {
    TransferWatch watch;
    watch.receiverWaitMs = 1000;
    watch.receiverStart = ReceiverStart::kZmodem;
    for (bool telnet : {false, true}) {
        SCOPED_TRACE(telnet ? "telnet" : "plain");
        std::atomic<bool> done{false};
        std::thread caller([&] {
            char block[4096];
            for (int i = 0; !done && i < 100; ++i) {
                writeAllBytes(callerEnd(), i % 2 ? std::string(1, '\0') : "x");
                for (pollfd ready{callerEnd(), POLLIN, 0}; poll(&ready, 1, 100) > 0;) {
                    if (read(callerEnd(), block, sizeof block) <= 0) {
                        break;
                    }
                }
            }
        });
        const auto start = std::chrono::steady_clock::now();
        TransferOutcome outcome = runTransfer(send("Z", {"ONE.ZIP"}), host(telnet), watch, clock_);
        done = true;
        caller.join();
        EXPECT_EQ(outcome.result, TransferResult::kNoReceiver) << outcome.detail;
        EXPECT_LT(since(start).count(), 1000 + 2000);
    }
    EXPECT_TRUE(children_.noChildLeft());
}

TEST_F(TransferRunnerTest, AHangUpSignalStopsAProgramThatWouldNotEnd) {
    auto start = std::chrono::steady_clock::now();
    TransferWatch watch{
        [&] { return std::chrono::steady_clock::now() - start > std::chrono::milliseconds(100); },
        300};
    for (bool telnet : {false, true}) {
        start = std::chrono::steady_clock::now();
        TransferOutcome outcome = runTransfer({"sleep", "30"}, host(telnet), watch, clock_);
        EXPECT_EQ(outcome.result, TransferResult::kCarrierLost);
        EXPECT_EQ(outcome.detail, "killed by signal 15");
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(3));
    }
    EXPECT_TRUE(children_.noChildLeft());
}

}  // namespace
}  // namespace qv
