// bench-hostile [BIN_DIR]: callers who mean harm against bbshost (of
// BIN_DIR, by default this build's) on the sample board, with the limits of
// a public board (--write-timeout 5 --idle 15), its first top file made 32 MB:
// for each attack the session's peak resident memory, how long until it
// ended (or that it still ran after 40 s, or held 2 GB, when it is stopped),
// its exit code, and what it left behind: transfer programs, list files, its
// node held. Run it with the bin directory of an older build beside this
// one's to see what a change did.
#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "tests/bbshost/Receiver.h"
#include "tests/bbshost/ZmodemFrames.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;
using qv::kZmodemStart;
using qv::kZrinit;
using qv::kZrpos;

constexpr auto kLimit = std::chrono::seconds(40);
constexpr long kRunawayKilobytes = 2L * 1024 * 1024;

enum class Way { kTelnet, kPlain, kPipes };

struct Attack {
    const char* name;
    Way way;
    std::vector<std::string> options;
    bool download;  // tags two entries and asks for them (g) first
};

// The sample board in dir, its first top file made 32 MB.
bool makeBoard(const std::string& bin, const fs::path& dir) {
    setenv("DOSDRIVE_C", dir.c_str(), 1);
    const int null = open("/dev/null", O_RDWR | O_CLOEXEC);
    auto run = [&](const std::vector<std::string>& argv, const std::vector<std::string>& env) {
        const pid_t pid = qv::spawnProgram(argv, null, null, null, {}, env);
        return pid > 0 && qv::waitReceiver(pid) == 0;
    };
    const bool made = run({bin + "/make-sample-board", QV_SOURCE_DIR "/samples/board", dir}, {}) &&
                      run({bin + "/qelutil", "TF"}, {"PROBOARD=" + dir.string()}) &&
                      run({bin + "/qelutil", "LI", "ENGLISH"}, {"PROBOARD=" + dir.string()});
    close(null);
    std::ofstream(dir / "files/area1/pkz204g.exe", std::ios::binary)
        << qv::randomBytes(32 << 20, 1);
    return made;
}

// A loopback TCP connection: [0] the host's end, [1] the caller's, whose
// receive buffer is small, as a slow line's is.
bool loopbackPair(int pair[2]) {
    const int listener = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    bool ok = bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
              listen(listener, 1) == 0 &&
              getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length) == 0;
    pair[1] = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    const int small = 8192;
    setsockopt(pair[1], SOL_SOCKET, SO_RCVBUF, &small, sizeof small);
    ok = ok && connect(pair[1], reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    pair[0] = ok ? accept4(listener, nullptr, nullptr, SOCK_CLOEXEC) : -1;
    close(listener);
    return ok && pair[0] >= 0;
}

long peakKilobytes(pid_t pid) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    for (std::string line; std::getline(status, line);) {
        if (line.rfind("VmHWM:", 0) == 0) {
            return std::stol(line.substr(6));
        }
    }
    return 0;
}

std::set<pid_t> childrenOf(pid_t pid) {
    std::ifstream list("/proc/" + std::to_string(pid) + "/task/" + std::to_string(pid) +
                       "/children");
    std::set<pid_t> children;
    for (pid_t child = 0; list >> child;) {
        children.insert(child);
    }
    return children;
}

class Session {
  public:
    Session(const std::string& bin, const fs::path& board, const Attack& attack) {
        std::vector<std::string> argv = {bin + "/bbshost",
                                         "--write-timeout",
                                         "5",
                                         "--idle",
                                         "15",
                                         "--node",
                                         "1",
                                         "--sysdir",
                                         board.string(),
                                         "--system-log",
                                         (board / "system.log").string()};
        if (attack.way == Way::kTelnet) {
            argv.push_back("--telnet");
        }
        argv.insert(argv.end(), attack.options.begin(), attack.options.end());
        argv.push_back(bin + "/quorvik.so");
        const int null = open("/dev/null", O_RDWR | O_CLOEXEC);
        if (attack.way == Way::kPipes) {
            int down[2], up[2];
            pipe2(down, O_CLOEXEC);
            pipe2(up, O_CLOEXEC);
            pid_ = qv::spawnProgram(argv, up[0], down[1], null);
            close(up[0]);
            close(down[1]);
            in_ = down[0];
            out_ = up[1];
        } else {
            int pair[2];
            if (loopbackPair(pair)) {
                pid_ = qv::spawnProgram(argv, pair[0], pair[0], null);
                close(pair[0]);
                in_ = out_ = pair[1];
            }
        }
        close(null);
        fcntl(out_, F_SETFL, fcntl(out_, F_GETFL) | O_NONBLOCK);
    }
    ~Session() {
        close(in_);
        if (out_ != in_) {
            close(out_);
        }
    }

    pid_t pid() const { return pid_; }
    void send(const std::string& bytes) {
        if (write(out_, bytes.data(), bytes.size()) < 0) {
            std::this_thread::sleep_for(milliseconds(1));
        }
    }
    // Reads for that long; false once the line has ended.
    bool read(int waitMs) {
        pollfd ready{in_, POLLIN, 0};
        if (poll(&ready, 1, waitMs) <= 0) {
            return true;
        }
        char block[65536];
        const ssize_t got = ::read(in_, block, sizeof block);
        if (got > 0) {
            received_.append(block, static_cast<std::size_t>(got));
        }
        return got > 0;
    }
    bool readUntil(const std::string& text) {
        const auto end = Clock::now() + std::chrono::seconds(15);
        while (received_.find(text) == std::string::npos && Clock::now() < end && read(50)) {
        }
        return received_.find(text) != std::string::npos;
    }

  private:
    pid_t pid_ = -1;
    int in_ = -1;
    int out_ = -1;
    std::string received_;
};

std::string telnetFlood() {
    std::string commands;
    for (int i = 0; i < 4096; ++i) {
        commands += "\xff\xfd\x63";  // IAC DO an option nobody has: each is answered
    }
    return commands;
}

bool nodeHeld(const fs::path& board) {
    const int fd = open((board / "bbshost-node-1.lock").c_str(), O_RDWR | O_CLOEXEC);
    if (fd < 0) {
        return false;
    }
    const bool held = flock(fd, LOCK_EX | LOCK_NB) != 0;
    close(fd);
    return held;
}

std::vector<std::string> listFiles(const fs::path& board) {
    std::vector<std::string> found;
    for (const auto& entry : fs::directory_iterator(board)) {
        const std::string name = entry.path().filename().string();
        if (name.rfind("TOPFILES.", 0) == 0 && name != "TOPFILES.IDX") {
            found.push_back(name);
        }
    }
    return found;
}

// Runs one attack and prints its line.
void endure(const std::string& bin, const fs::path& board, const Attack& attack,
            const std::function<void(Session&)>& move) {
    Session session(bin, board, attack);
    if (session.pid() <= 0 || !session.readUntil("PKZ204G")) {
        std::printf("%-24s the session did not start\n", attack.name);
        return;
    }
    if (attack.download) {
        session.send("  g");
        session.readUntil(kZmodemStart);
    }
    long peak = 0;
    std::set<pid_t> programs;
    int exitCode = -1;
    const auto begun = Clock::now();
    for (;;) {
        peak = std::max(peak, peakKilobytes(session.pid()));
        const std::set<pid_t> now = childrenOf(session.pid());
        programs.insert(now.begin(), now.end());
        int status = 0;
        if (waitpid(session.pid(), &status, WNOHANG) == session.pid()) {
            exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
            break;
        }
        if (Clock::now() - begun >= kLimit || peak > kRunawayKilobytes) {
            break;
        }
        move(session);
    }
    const double took =
        std::chrono::duration_cast<milliseconds>(Clock::now() - begun).count() / 1000.0;
    int left = 0;
    for (pid_t program : programs) {
        left += kill(program, 0) == 0 ? 1 : 0;
    }
    const std::vector<std::string> lists = listFiles(board);
    const bool held = nodeHeld(board);
    char ended[64];
    if (exitCode >= 0) {
        std::snprintf(ended, sizeof ended, "ended after %5.1f s, exit %d", took, exitCode);
    } else {
        std::snprintf(ended, sizeof ended, "%s after %5.1f s",
                      peak > kRunawayKilobytes ? "stopped at 2 GB" : "still running", took);
    }
    std::printf("%-24s peak %7.1f MB  %-28s programs left %d  list files %zu  node %s\n",
                attack.name, peak / 1024.0, ended, left, lists.size(), held ? "held" : "free");
    std::fflush(stdout);
    if (exitCode < 0) {
        kill(session.pid(), SIGKILL);
        waitpid(session.pid(), nullptr, 0);
    }
    for (pid_t program : programs) {
        kill(program, SIGKILL);
    }
    for (const std::string& name : lists) {
        fs::remove(board / name);
    }
}

}  // namespace

int main(int argc, char** argv) {
    const std::string bin = argc > 1 ? argv[1] : QV_BIN_DIR;
    signal(SIGPIPE, SIG_IGN);
    const fs::path dir = fs::temp_directory_path() / ("bench-hostile-" + std::to_string(getpid()));
    const fs::path board = dir / "bbs";
    fs::create_directories(dir);
    if (!makeBoard(QV_BIN_DIR, board)) {
        std::fprintf(stderr, "bench-hostile: the sample board could not be made in %s\n",
                     board.c_str());
        return 1;
    }
    const std::string flood = telnetFlood();
    auto flooding = [&](Session& session) { session.send(flood); };
    auto nulNowAndThen = [last = Clock::time_point()](Session& session) mutable {
        if (Clock::now() - last >= std::chrono::seconds(3)) {
            session.send(std::string(1, '\0'));
            last = Clock::now();
        }
        session.read(50);
    };
    endure(bin, board, {"flood, menu", Way::kTelnet, {}, false}, flooding);
    endure(bin, board, {"flood, download", Way::kTelnet, {}, true}, flooding);
    for (const Attack& attack : {Attack{"stopped reader, telnet", Way::kTelnet, {}, true},
                                 Attack{"stopped reader, plain", Way::kPlain, {}, true},
                                 Attack{"stopped reader, pipes", Way::kPipes, {}, true}}) {
        // The receiver answers, then reads nothing more.
        bool answered = false;
        endure(bin, board, attack, [&](Session& session) {
            if (!answered) {
                session.send(kZrinit);
                session.read(300);
                session.send(kZrpos);
                answered = true;
            }
            std::this_thread::sleep_for(milliseconds(20));
        });
    }
    endure(bin, board, {"NUL every 3 s, menu", Way::kTelnet, {}, false}, nulNowAndThen);
    endure(bin, board, {"NUL every 3 s, download", Way::kTelnet, {"--receiver-wait", "5"}, true},
           nulNowAndThen);
    fs::remove_all(dir);
    return 0;
}
