// A caller by SSH, for real: Debian's sshd, started by the test with a
// configuration of its own (the block of dist/ssh/sshd_config.quorvik for
// the test's user, running dist/ssh/quorvik-ssh), its own host key and the
// test's client key, on a free loopback port; OpenSSH's ssh -tt in a
// pseudo-terminal of the test as the caller's terminal, or on a socket with
// Debian's rz as the caller's terminal program. sshd runs as root alone
// (privilege separation, the account's keys), so the tests skip for another
// user.
#include <gtest/gtest.h>
#include <pty.h>
#include <pwd.h>
#include <sys/stat.h>

#include <fstream>
#include <sstream>

#include "tests/bbshost/CallerBoard.h"
#include "tests/bbshost/DoorCaller.h"
#include "tests/bbshost/SampleBoardFixture.h"
#include "tests/bbshost/SgrTerminal.h"
#include "tests/support/LoopbackPort.h"
#include "tests/support/RecordedSession.h"

namespace qv {
namespace {

using Clock = std::chrono::steady_clock;

const std::string kBinDir = QV_BIN_DIR;
const std::string kSshd = "/usr/sbin/sshd";

std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

int runQuietly(const std::vector<std::string>& argv) {
    const int null = ::open("/dev/null", O_RDWR | O_CLOEXEC);
    const pid_t pid = spawnProgram(argv, null, null, null);
    ::close(null);
    const int status = pid > 0 ? waitProgram(pid) : -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// The shipped block with the test's user, the scripts of the source tree
// and the test's board and keys in place of the examples.
std::string shippedBlock(const std::string& user, const std::string& command,
                         const std::string& keys) {
    std::istringstream in(readFile(QV_SOURCE_DIR "/dist/ssh/sshd_config.quorvik"));
    std::string block;
    std::string line;
    while (std::getline(in, line)) {
        if (line.rfind("Match User ", 0) == 0) {
            line = "Match User " + user;
        } else if (line.find("ForceCommand ") != std::string::npos) {
            line = "    ForceCommand " + command;
        } else if (line.find("AuthorizedKeysFile ") != std::string::npos) {
            line = "    AuthorizedKeysFile " + keys;
        }
        block += line + "\n";
    }
    return block;
}

// sshd for one test: its configuration, host key and the client's key in
// the scratch directory, listening on a free loopback port.
class TestSshd {
  public:
    TestSshd(const ScratchDirectory& dir, const std::string& board, const std::string& log) {
        ::mkdir("/run/sshd", 0755);  // sshd's privilege separation directory
        const std::string hostKey = dir.file("host_key");
        clientKey_ = dir.file("client_key");
        if (runQuietly({"ssh-keygen", "-q", "-t", "ed25519", "-N", "", "-f", hostKey}) != 0 ||
            runQuietly({"ssh-keygen", "-q", "-t", "ed25519", "-N", "", "-f", clientKey_}) != 0) {
            return;
        }
        std::ofstream(dir.file("authorized_keys")) << readFile(clientKey_ + ".pub");
        port_ = freeLoopbackPort();
        const passwd* user = ::getpwuid(::geteuid());
        const std::string command = "QUORVIK_BOARD=" + board + " QUORVIK_LOG=" + log +
                                    " QUORVIK_BBSHOST=" + kBinDir + "/bbshost" +
                                    " QUORVIK_EXTENSION=" + kBinDir + "/quorvik.so " +
                                    QV_SOURCE_DIR "/dist/ssh/quorvik-ssh";
        std::ofstream(dir.file("sshd_config"))
            << "Port " << port_ << "\nListenAddress 127.0.0.1\nHostKey " << hostKey << "\nPidFile "
            << dir.file("sshd.pid")
            << "\nUsePAM no\nStrictModes no\nPasswordAuthentication no\n"
               "KbdInteractiveAuthentication no\nPermitRootLogin prohibit-password\n"
               "LogLevel VERBOSE\n"
            << shippedBlock(user != nullptr ? user->pw_name : "root", command,
                            dir.file("authorized_keys"));
        const int log2 = ::open(dir.file("sshd.log").c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
        const int null = ::open("/dev/null", O_RDWR | O_CLOEXEC);
        pid_ = spawnProgram({kSshd, "-D", "-e", "-f", dir.file("sshd_config")}, null, null, log2);
        ::close(log2);
        ::close(null);
        listening_ = pid_ > 0 && eventually([&] { return accepts(); }, 10000);
    }
    ~TestSshd() {
        if (pid_ > 0) {
            ::kill(pid_, SIGTERM);
            waitProgram(pid_, 10000);
        }
    }

    bool listening() const { return listening_; }

    // ssh -tt to the board, the terminal's environment given.
    std::vector<std::string> client() const {
        return {"ssh",      "-tt",
                "-F",       "/dev/null",
                "-e",       "none",
                "-p",       std::to_string(port_),
                "-i",       clientKey_,
                "-o",       "StrictHostKeyChecking=no",
                "-o",       "UserKnownHostsFile=/dev/null",
                "-o",       "SendEnv=LANG",
                "-o",       "LogLevel=ERROR",
                "127.0.0.1"};
    }

  private:
    bool accepts() const {
        const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(static_cast<std::uint16_t>(port_));
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        const bool connected =
            ::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
        ::close(fd);
        return connected;
    }

    std::string clientKey_;
    int port_ = 0;
    pid_t pid_ = -1;
    bool listening_ = false;
};

bool skipUnlessSshd() {
    return ::geteuid() == 0 && ::access(kSshd.c_str(), X_OK) == 0 &&
           runQuietly({"sh", "-c", "command -v ssh"}) == 0;
}

// The client in a pseudo-terminal of 80 x 25, with LANG and TERM as a
// caller's terminal has them.
class PtyClient {
  public:
    PtyClient(const std::vector<std::string>& argv, const std::vector<std::string>& env) {
        winsize size{};
        size.ws_col = 80;
        size.ws_row = 25;
        pid_ = forkpty(&master_, nullptr, nullptr, &size);
        if (pid_ == 0) {
            for (const std::string& setting : env) {
                ::putenv(const_cast<char*>(setting.c_str()));
            }
            std::vector<char*> args;
            for (const std::string& argument : argv) {
                args.push_back(const_cast<char*>(argument.c_str()));
            }
            args.push_back(nullptr);
            ::execvp(args[0], args.data());
            ::_exit(127);
        }
    }
    ~PtyClient() {
        if (pid_ > 0) {
            ::kill(pid_, SIGKILL);
            waitProgram(pid_, 10000);
        }
        if (master_ >= 0) {
            ::close(master_);
        }
    }

    bool readUntil(const std::function<bool(const std::string&)>& done) {
        const auto end = Clock::now() + std::chrono::seconds(30);
        while (!done(data_) && Clock::now() < end) {
            pollfd fd{master_, POLLIN, 0};
            if (::poll(&fd, 1, 100) > 0) {
                char buffer[4096];
                const ssize_t got = ::read(master_, buffer, sizeof buffer);
                if (got <= 0) {
                    break;
                }
                data_.append(buffer, static_cast<std::size_t>(got));
            }
        }
        return done(data_);
    }
    void send(const std::string& keys) {
        if (::write(master_, keys.data(), keys.size()) < 0) {
            return;
        }
    }
    // The client's exit code.
    int exitCode() {
        readUntil([](const std::string&) { return false; });
        const int status = waitProgram(pid_, 30000);
        pid_ = -1;
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    const std::string& data() const { return data_; }

  private:
    pid_t pid_ = -1;
    int master_ = -1;
    std::string data_;
};

RecordedScreen shownInUtf8(const std::string& data) {
    SgrTerminal terminal(SgrRules::kBoldPlain, GlyphEncoding::kUtf8);
    terminal.feed(data);
    return looks(terminal.screen());
}

// The first screen in UTF-8 because the client's LANG says so (the test's
// terminal answers no probe), in the xterm family's colours because its
// TERM says so; Down moves the highlight, Esc leaves, and the system log
// names the caller's address.
TEST(SshCaller, TheFirstScreenInTheClientsCharacterSetThenMovesAndLeaves) {
    if (!skipUnlessSshd()) {
        GTEST_SKIP() << "needs root and Debian's openssh-server and openssh-client";
    }
    CallerBoard board;
    board.writeNumberedIndex(5);
    const RecordedScreen first = looks(recordSession(board.host, "").beforeEsc);
    const RecordedScreen moved = looks(recordSession(board.host, "\x1b[B").beforeEsc);
    TestSshd sshd(board.dir, board.dir.path(), board.systemLog());
    ASSERT_TRUE(sshd.listening()) << board.dir.read("sshd.log");

    PtyClient client(sshd.client(), {"LANG=C.UTF-8", "TERM=xterm-256color"});
    EXPECT_TRUE(client.readUntil([&](const std::string& data) {
        return screenDrawn(data) && shownInUtf8(data) == first;
    })) << shownInUtf8(client.data())
        << board.dir.read("sshd.log");
    client.send("\x1b[B");
    EXPECT_TRUE(client.readUntil([&](const std::string& data) {
        return shownInUtf8(data) == moved;
    })) << shownInUtf8(client.data());
    client.send("\x1b");
    EXPECT_EQ(client.exitCode(), 0);
    const std::string log = board.dir.read("system.log");
    EXPECT_TRUE(contains(log, "session start: node 1, user -, terminal ANSI, from 127.0.0.1 port "))
        << log;
    EXPECT_TRUE(contains(log, "type xterm-256color, UTF-8, colours SGR 90-97, window 80 x 25"))
        << log;
}

// Enter downloads the entry: rz on the client's side receives it byte for
// byte through ssh, as zssh's does.
TEST(SshCaller, RzOnTheClientsSideReceivesADownloadByteForByte) {
    if (!skipUnlessSshd()) {
        GTEST_SKIP() << "needs root and Debian's openssh-server and openssh-client";
    }
    ::signal(SIGPIPE, SIG_IGN);
    SampleBoardFixture board;
    ASSERT_TRUE(board.made);
    ScratchDirectory tmp;
    tmp.makeDirectory("caller");
    TestSshd sshd(tmp, board.path(), tmp.file("system.log"));
    ASSERT_TRUE(sshd.listening()) << tmp.read("sshd.log");

    int pair[2];
    ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, pair), 0);
    const int err = ::open(tmp.file("ssh.err").c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
    const pid_t ssh = spawnProgram(sshd.client(), pair[1], pair[1], err, {},
                                   {"LANG=C.UTF-8", "TERM=xterm-256color"});
    ::close(pair[1]);
    ::close(err);
    ASSERT_GT(ssh, 0);
    {
        DoorCaller caller(pair[0], pair[0], false);
        ASSERT_TRUE(caller.waitForText("PKZ204G.EXE")) << tmp.read("ssh.err");
        caller.receiveOnZmodemStart(tmp.file("caller"));
        caller.send("\r");
        EXPECT_EQ(caller.waitForReceiver(), 0);
        EXPECT_EQ(tmp.read("caller/pkz204g.exe"), board.file("files/area1/pkz204g.exe"));
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
        caller.send("\x1b");
        const int status = waitProgram(ssh, 30000);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
        caller.stop();
    }
    ::close(pair[0]);
    EXPECT_TRUE(contains(tmp.read("system.log"),
                         "download [1]pkz204g.exe 15778 bytes Zmodem: completed (exit 0)"))
        << tmp.read("system.log");
}

}  // namespace
}  // namespace qv
