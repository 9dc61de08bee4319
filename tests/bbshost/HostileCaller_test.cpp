// bbshost end to end against callers who mean harm, over a real loopback
// TCP connection handed to it as inetd or systemd hands one over (telnet or
// plain) and over pipes: a caller who floods telnet commands and reads
// nothing, in the menu, during a download and on the screen after one; a
// receiver that stops reading in the middle of a download; a caller who
// sends a NUL now and then and no key. Each session ends by its limit in
// time, with its memory bounded, and leaves nothing behind: no transfer
// program, no list file, its node free. The idle limit counts keys, and a
// download starts it again.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/file.h>
#include <sys/prctl.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <fstream>
#include <functional>

#include "tests/bbshost/CallerBoard.h"
#include "tests/bbshost/Receiver.h"
#include "tests/bbshost/ZmodemFrames.h"
#include "tests/support/ScopedEnv.h"

namespace qv {
namespace {

using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

constexpr int kWriteLimitSeconds = 2;
// What the host may take beyond its limit: the look at the line, the
// program's stop and the module's way out.
constexpr milliseconds kLimitSlack{2000};
// A session's peak resident memory, on a build without sanitizers; and what
// no session of any build comes near.
constexpr long kPeakKilobytes = 16 * 1024;
constexpr long kRunawayKilobytes = 16 * kPeakKilobytes;

enum class Way { kTelnetSocket, kPlainSocket, kPipes };

const char* nameOf(Way way) {
    switch (way) {
        case Way::kTelnetSocket:
            return "telnet over TCP";
        case Way::kPlainSocket:
            return "plain TCP";
        case Way::kPipes:
            break;
    }
    return "pipes";
}

// Under valgrind's memcheck (the valgrind run of the tests) bbshost runs
// under memcheck as well: its memory is valgrind's, its pace much slower.
bool underMemcheck() {
    const char* preload = std::getenv("LD_PRELOAD");
    return preload != nullptr && std::strstr(preload, "vgpreload") != nullptr;
}

bool sanitized() {
#if defined(__SANITIZE_ADDRESS__)
    return true;
#else
    return false;
#endif
}

// The caller's end of the line: what it sends, and what it has read.
class CallerEnd {
  public:
    CallerEnd(int in, int out) : in_(in), out_(out) {}
    ~CallerEnd() {
        ::close(in_);
        if (out_ != in_) {
            ::close(out_);
        }
    }
    CallerEnd(const CallerEnd&) = delete;
    CallerEnd& operator=(const CallerEnd&) = delete;

    void send(const std::string& bytes) { writeAllBytes(out_, bytes); }
    // As much of bytes as the line takes now; false once it has failed.
    bool offer(const std::string& bytes) {
        ::fcntl(out_, F_SETFL, ::fcntl(out_, F_GETFL) | O_NONBLOCK);
        const bool taken = ::write(out_, bytes.data(), bytes.size()) >= 0 || errno == EAGAIN;
        ::fcntl(out_, F_SETFL, ::fcntl(out_, F_GETFL) & ~O_NONBLOCK);
        return taken;
    }
    // Reads until text has come after from; false after the limit.
    bool readUntil(const std::string& text, std::size_t from = 0, int limitMs = 20000) {
        const auto end = Clock::now() + milliseconds(limitMs);
        while (received_.find(text, from) == std::string::npos && Clock::now() < end) {
            if (!readFor(50)) {
                break;
            }
        }
        return received_.find(text, from) != std::string::npos;
    }
    // Reads what comes within that time; false once the line has ended.
    bool readFor(int limitMs) {
        pollfd ready{in_, POLLIN, 0};
        if (::poll(&ready, 1, limitMs) <= 0) {
            return true;
        }
        char block[65536];
        const ssize_t got = ::read(in_, block, sizeof block);
        if (got <= 0) {
            return false;
        }
        received_.append(block, static_cast<std::size_t>(got));
        return true;
    }
    std::size_t size() const { return received_.size(); }

  private:
    int in_;
    int out_;
    std::string received_;
};

// How a session ended.
struct SessionResult {
    int exitCode = -1;  // -1: still running at the limit (then killed)
    long peakKilobytes = 0;
    milliseconds took{0};  // from the moment the caller began its attack
};

class HostileCallerTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ::signal(SIGPIPE, SIG_IGN);
        // A transfer program that the host leaves behind would become ours.
        ::prctl(PR_SET_CHILD_SUBREAPER, 1);
        board_.writeNumberedIndex(2);
        board_.dir.makeDirectory("area1");
        board_.dir.makeDirectory("area2");
        // Larger than what the kernel's buffers of the line hold.
        board_.dir.write("area1/FILE01.ZIP", randomBytes(8 << 20, 1));
        board_.dir.write("area2/FILE02.ZIP", randomBytes(3000, 2));
        board_.dir.write("file-areas", "1 area1\n2 area2\n");
    }
    void TearDown() override {
        if (pid_ > 0) {
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, nullptr, 0);
        }
    }

    // Starts the host for a caller on way with the options added, and waits
    // for the list.
    void start(Way way, std::vector<std::string> options = {}) {
        std::vector<std::string> argv = {QV_BIN_DIR "/bbshost",
                                         "--sysdir",
                                         board_.dir.path(),
                                         "--system-log",
                                         board_.systemLog(),
                                         "--file-areas",
                                         board_.dir.file("file-areas"),
                                         "--write-timeout",
                                         std::to_string(kWriteLimitSeconds)};
        if (way == Way::kTelnetSocket) {
            argv.push_back("--telnet");
        }
        argv.insert(argv.end(), options.begin(), options.end());
        argv.push_back(QV_BIN_DIR "/quorvik.so");
        std::remove(board_.systemLog().c_str());
        const int err =
            ::open(board_.errors().c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        if (way == Way::kPipes) {
            int down[2], up[2];
            ASSERT_EQ(pipe2(down, O_CLOEXEC), 0);
            ASSERT_EQ(pipe2(up, O_CLOEXEC), 0);
            pid_ = spawnProgram(argv, up[0], down[1], err);
            ::close(up[0]);
            ::close(down[1]);
            caller_ = std::make_unique<CallerEnd>(down[0], up[1]);
        } else {
            const int host = connectOverLoopback();
            ASSERT_GE(host, 0);
            pid_ = spawnProgram(argv, host, host, err);
            ::close(host);
        }
        ::close(err);
        ASSERT_GT(pid_, 0);
        ASSERT_TRUE(caller_->readUntil(")raw")) << "no list";
    }

    // A TCP connection on loopback: the caller's end is kept, the host's
    // given back. The caller's receive buffer is small, as a slow line's is.
    int connectOverLoopback() {
        const int listener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        if (::bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
            ::listen(listener, 1) != 0 ||
            ::getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
            ::close(listener);
            return -1;
        }
        const int caller = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        const int small = 4096;
        ::setsockopt(caller, SOL_SOCKET, SO_RCVBUF, &small, sizeof small);
        if (::connect(caller, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
            ::close(listener);
            ::close(caller);
            return -1;
        }
        const int host = ::accept4(listener, nullptr, nullptr, SOCK_CLOEXEC);
        ::close(listener);
        caller_ = std::make_unique<CallerEnd>(caller, caller);
        return host;
    }

    // Tags both entries and asks for them (g), up to the Zmodem start.
    void startDownload() {
        const std::size_t mark = caller_->size();
        caller_->send("  g");
        ASSERT_TRUE(caller_->readUntil(kZmodemStart, mark)) << "no transfer";
        EXPECT_EQ(board_.listFiles(), std::vector<std::string>{"TOPFILES.1"});
    }

    // Runs attack (called until it returns false, or the host has ended)
    // and then waits for the host's end; kills it at the limit, or once it
    // holds far more than it may (a host that does not bound what it holds
    // would take the machine's memory).
    SessionResult endure(const std::function<bool()>& attack, int limitMs = 20000) {
        SessionResult result;
        const auto begun = Clock::now();
        const auto end = begun + milliseconds(limitMs);
        bool attacking = true;
        for (;;) {
            result.peakKilobytes = std::max(result.peakKilobytes, peakSoFar(pid_));
            int status = 0;
            if (::waitpid(pid_, &status, WNOHANG) == pid_) {
                pid_ = -1;
                result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
                break;
            }
            if (Clock::now() >= end ||
                (!underMemcheck() && result.peakKilobytes > kRunawayKilobytes)) {
                ::kill(pid_, SIGKILL);
                ::waitpid(pid_, nullptr, 0);
                pid_ = -1;
                break;
            }
            attacking = attacking && attack();
            if (!attacking) {
                std::this_thread::sleep_for(milliseconds(10));
            }
        }
        result.took = std::chrono::duration_cast<milliseconds>(Clock::now() - begun);
        return result;
    }

    // The process's peak resident memory so far, in kilobytes; 0 when it
    // cannot be read. (Not the rusage of its end: that counts the memory of
    // the process that started it, which it shared until its exec.)
    static long peakSoFar(pid_t pid) {
        std::ifstream status("/proc/" + std::to_string(pid) + "/status");
        for (std::string line; std::getline(status, line);) {
            if (line.rfind("VmHWM:", 0) == 0) {
                return std::stol(line.substr(6));
            }
        }
        return 0;
    }

    // Whether another session could hold node 1 now.
    bool nodeFree() const {
        const int fd = ::open(board_.dir.file("bbshost-node-1.lock").c_str(), O_RDWR | O_CLOEXEC);
        if (fd < 0) {
            return true;
        }
        const bool free = ::flock(fd, LOCK_EX | LOCK_NB) == 0;
        ::close(fd);
        return free;
    }

    // The session ended as a lost carrier by the write limit, in time, and
    // left nothing behind.
    void expectEndedByTheWriteLimit(const SessionResult& result) {
        EXPECT_EQ(result.exitCode, 3);
        const milliseconds slack = underMemcheck() ? kLimitSlack * 5 : kLimitSlack;
        EXPECT_LT(result.took, milliseconds(kWriteLimitSeconds * 1000) + slack);
        const std::string detail = "write limit: nothing reached the caller in 2 seconds";
        EXPECT_TRUE(contains(board_.dir.read("stderr.txt"), "bbshost: carrier lost: " + detail))
            << board_.dir.read("stderr.txt");
        EXPECT_TRUE(contains(board_.dir.read("system.log"), "carrier lost, " + detail))
            << board_.dir.read("system.log");
        expectNothingLeft();
    }
    void expectNothingLeft() {
        EXPECT_TRUE(children_.noChildLeft());
        EXPECT_TRUE(board_.listFiles().empty());
        EXPECT_TRUE(nodeFree());
    }
    // Whatever the caller sent, the session held little: under 16 MB, or,
    // with the sanitizers' own memory, as little more than an ordinary
    // session of this build.
    void expectBoundedMemory(const SessionResult& result) {
        if (underMemcheck()) {
            return;
        }
        EXPECT_GT(result.peakKilobytes, 0);
        RecordProperty("peak_kB", std::to_string(result.peakKilobytes));
        if (!sanitized()) {
            EXPECT_LT(result.peakKilobytes, kPeakKilobytes);
            return;
        }
        EXPECT_LT(result.peakKilobytes, ordinaryPeak_ + kPeakKilobytes - 4096)
            << "an ordinary session: " << ordinaryPeak_ << " kB";
    }
    // The peak of a session of this build that shows the list and ends, for
    // expectBoundedMemory.
    void measureAnOrdinarySession() {
        start(Way::kTelnetSocket);
        caller_->send("\x1b");
        ordinaryPeak_ = endure([&] { return caller_->readFor(10); }).peakKilobytes;
    }

    // The sanitizer holds freed memory back for a while to find its use
    // after it is freed; that is not the host's, so the sessions' hold none.
    ScopedEnv quarantine_{
        "ASAN_OPTIONS",
        std::string(std::getenv("ASAN_OPTIONS") != nullptr ? std::getenv("ASAN_OPTIONS") : "") +
            ":quarantine_size_mb=0"};
    ChildWatch children_;
    CallerBoard board_;
    std::unique_ptr<CallerEnd> caller_;
    pid_t pid_ = -1;
    long ordinaryPeak_ = 0;
};

// IAC DO for an option that nobody has, many times: each is refused with
// an answer.
std::string telnetFlood() {
    std::string commands;
    for (int i = 0; i < 4096; ++i) {
        commands += "\xff\xfd\x63";
    }
    return commands;
}

// A caller who floods telnet commands and reads nothing: each wants an
// answer, but when the way to the caller is full the host stops reading;
// nothing then reaches the caller, and the write limit ends the session.
// In the menu, during a download, and on the screen after one that no
// receiver answered.
TEST_F(HostileCallerTest, AFloodOfTelnetCommandsWhileReadingNothingEndsAtTheWriteLimit) {
    struct State {
        const char* name;
        std::vector<std::string> options;
        std::string keys;
        std::string shown;  // what the caller reads before the flood
    } states[] = {
        {"the menu", {}, "", ""},
        {"a download", {}, "  g", kZmodemStart},
        {"the screen after a download", {"--receiver-wait", "1"}, "\r", "Press a key to go on."},
    };
    measureAnOrdinarySession();
    for (const State& state : states) {
        SCOPED_TRACE(state.name);
        start(Way::kTelnetSocket, state.options);
        const std::size_t mark = caller_->size();
        caller_->send(state.keys);
        ASSERT_TRUE(caller_->readUntil(state.shown, mark));
        const std::string flood = telnetFlood();
        const SessionResult result = endure([&] { return caller_->offer(flood); });
        expectEndedByTheWriteLimit(result);
        expectBoundedMemory(result);
    }
}

// A receiver that answers and then stops reading in the middle of the
// file, whether the host relays (telnet) or the program writes to the
// caller itself (a plain socket, pipes).
TEST_F(HostileCallerTest, AReceiverThatStopsReadingIsGoneAfterTheWriteLimit) {
    measureAnOrdinarySession();
    for (Way way : {Way::kTelnetSocket, Way::kPlainSocket, Way::kPipes}) {
        SCOPED_TRACE(nameOf(way));
        start(way);
        startDownload();
        caller_->send(kZrinit);
        caller_->readFor(200);  // the file's header
        caller_->send(kZrpos);
        const SessionResult result = endure([] { return false; });
        expectEndedByTheWriteLimit(result);
        expectBoundedMemory(result);
        EXPECT_TRUE(contains(board_.dir.read("system.log"),
                             "Zmodem: write limit (nothing reached the caller in 2 seconds)"))
            << board_.dir.read("system.log");
        std::remove(board_.systemLog().c_str());
    }
}

// A NUL every half second is no key: the idle limit ends the session as if
// nothing had come.
TEST_F(HostileCallerTest, ANulNowAndThenDoesNotKeepAnIdleCallerOn) {
    start(Way::kTelnetSocket, {"--idle", "3"});
    auto last = Clock::now();
    const SessionResult result = endure([&] {
        if (Clock::now() - last >= milliseconds(500)) {
            caller_->send(std::string(1, '\0'));
            last = Clock::now();
        }
        return caller_->readFor(50);
    });
    EXPECT_EQ(result.exitCode, 4);
    EXPECT_LT(result.took, milliseconds(3000) + kLimitSlack * (underMemcheck() ? 5 : 1));
    EXPECT_TRUE(contains(board_.dir.read("system.log"), "idle limit"));
    expectNothingLeft();
}

// A download that outlasts the idle limit (here one that no receiver
// answers) is no idleness: the caller has the whole limit for the key after
// it.
TEST_F(HostileCallerTest, ADownloadStartsTheIdleLimitAgain) {
    start(Way::kTelnetSocket, {"--idle", "2", "--receiver-wait", "3"});
    std::size_t mark = caller_->size();
    caller_->send("\r");
    ASSERT_TRUE(caller_->readUntil("Press a key to go on.", mark));
    caller_->readFor(500);
    mark = caller_->size();
    caller_->send("x");
    ASSERT_TRUE(caller_->readUntil("FILE01.ZIP", mark)) << "the list, drawn again";
    caller_->send("\x1b");
    const SessionResult result = endure([&] { return caller_->readFor(10); });
    EXPECT_EQ(result.exitCode, 0);
    expectNothingLeft();
}

}  // namespace
}  // namespace qv
