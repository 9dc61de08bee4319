// A caller of bbshost in end-to-end tests: the host started on a sample
// board with the caller's line as a DOOR32.SYS socket or as pipes on its
// standard input and output, a thread that records everything the host sends
// (telnet undone when the line is telnet) and, while a receiver is attached,
// passes it on to that receiver and the receiver's answers back up the line.
#pragma once

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "bbshost/TransferRelay.h"
#include "tests/support/ScratchDirectory.h"

extern char** environ;

namespace qv {

const std::string kBinDir = QV_BIN_DIR;

// Starts argv with in, out and err as its standard descriptors and the
// pairs of keep (descriptor, number in the child); extra environment
// variables "NAME=VALUE" added. -1 when it cannot be started.
inline pid_t spawnProgram(const std::vector<std::string>& argv, int in, int out, int err,
                          const std::vector<std::pair<int, int>>& keep = {},
                          const std::vector<std::string>& env = {}) {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, in, 0);
    posix_spawn_file_actions_adddup2(&actions, out, 1);
    posix_spawn_file_actions_adddup2(&actions, err, 2);
    for (const auto& [fd, number] : keep) posix_spawn_file_actions_adddup2(&actions, fd, number);
    std::vector<char*> args, envp;
    for (const std::string& arg : argv) args.push_back(const_cast<char*>(arg.c_str()));
    args.push_back(nullptr);
    for (char** e = environ; *e; ++e) envp.push_back(*e);
    for (const std::string& e : env) envp.push_back(const_cast<char*>(e.c_str()));
    envp.push_back(nullptr);
    pid_t pid = -1;
    int failed = posix_spawn(&pid, args[0], &actions, nullptr, args.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    return failed ? -1 : pid;
}

// The wait status of pid; -1 after killing it when it has not ended within
// the limit, so that a hung program fails a test instead of hanging it.
inline int waitProgram(pid_t pid, int milliseconds = 60000) {
    auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
    int status = -1;
    while (std::chrono::steady_clock::now() < end) {
        pid_t got = waitpid(pid, &status, WNOHANG);
        if (got == pid)
            return status;
        if (got < 0 && errno != EINTR)
            return -1;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    kill(pid, SIGKILL);
    waitpid(pid, &status, 0);
    return -1;
}

// Polls until the condition holds, generously for a loaded machine.
inline bool eventually(const std::function<bool()>& condition, int milliseconds = 30000) {
    auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
    while (std::chrono::steady_clock::now() < end) {
        if (condition())
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return condition();
}

// The sample board, made by make-sample-board and indexed by qelutil.
class SampleBoardFixture {
  public:
    SampleBoardFixture() {
        int null = open("/dev/null", O_RDWR | O_CLOEXEC);
        std::string board = path();
        made = run({kBinDir + "/make-sample-board", QV_SOURCE_DIR "/samples/board", board}, null) &&
               run({kBinDir + "/qelutil", "TF"}, null, {"PROBOARD=" + board}) &&
               run({kBinDir + "/qelutil", "LI", "ENGLISH"}, null, {"PROBOARD=" + board});
        close(null);
    }
    std::string path() const { return scratch.file("bbs"); }
    std::string file(const std::string& name) const { return scratch.read("bbs/" + name); }

    ScratchDirectory scratch;
    bool made = false;

  private:
    static bool run(const std::vector<std::string>& argv, int null,
                    const std::vector<std::string>& env = {}) {
        pid_t pid = spawnProgram(argv, null, null, null, {}, env);
        return pid > 0 && waitProgram(pid) == 0;
    }
};

class DoorCaller {
  public:
    // lineIn: where the host's bytes arrive; lineOut: where the caller's go.
    DoorCaller(int lineIn, int lineOut, bool telnet)
        : lineIn_(lineIn), lineOut_(lineOut), telnet_(telnet) {
        thread_ = std::thread([this] { run(); });
    }
    ~DoorCaller() { stop(); }

    void stop() {
        stop_ = true;
        if (thread_.joinable())
            thread_.join();
        detachReceiver();
    }

    // Keys (no 0xFF among them) for the host.
    void send(const std::string& keys) { writeAll(lineOut_, keys); }

    // Everything the host has sent so far.
    std::string received() {
        std::lock_guard<std::mutex> lock(mutex_);
        return received_;
    }
    bool waitForText(const std::string& text, std::size_t from = 0, int milliseconds = 30000) {
        return eventually([&] { return received().find(text, from) != std::string::npos; },
                          milliseconds);
    }

    // Starts rz in dir on a socket of its own, attached to the line.
    pid_t attachReceiver(const std::string& dir) {
        int pair[2];
        socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, pair);
        int null = open("/dev/null", O_WRONLY | O_CLOEXEC);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, pair[1], 0);
        posix_spawn_file_actions_adddup2(&actions, pair[1], 1);
        posix_spawn_file_actions_adddup2(&actions, null, 2);
        posix_spawn_file_actions_addchdir_np(&actions, dir.c_str());
        const char* args[] = {"rz", "-q", nullptr};
        pid_t pid = -1;
        if (posix_spawnp(&pid, "rz", &actions, nullptr, const_cast<char**>(args), environ) != 0)
            pid = -1;
        posix_spawn_file_actions_destroy(&actions);
        close(pair[1]);
        close(null);
        receiver_ = pair[0];
        return pid;
    }
    void detachReceiver() {
        int fd = receiver_.exchange(-1);
        if (fd >= 0)
            close(fd);
    }

  private:
    void run() {
        TelnetTransferRelay telnet;
        char block[16384];
        while (!stop_) {
            int receiver = receiver_;
            pollfd fds[2] = {{lineIn_, POLLIN, 0}, {receiver, POLLIN, 0}};
            if (poll(fds, 2, 20) <= 0)
                continue;
            if (fds[0].revents) {
                ssize_t got = read(lineIn_, block, sizeof block);
                if (got <= 0)
                    break;
                std::string data, ignored;
                if (telnet_)
                    telnet.fromCaller(reinterpret_cast<std::uint8_t*>(block), got, data, ignored);
                else
                    data.assign(block, static_cast<std::size_t>(got));
                {
                    std::lock_guard<std::mutex> lock(mutex_);
                    received_ += data;
                }
                if (receiver >= 0)
                    writeAll(receiver, data);
            }
            if (receiver >= 0 && fds[1].revents) {
                ssize_t got = read(receiver, block, sizeof block);
                if (got <= 0) {
                    detachReceiver();
                    continue;
                }
                std::string up;
                if (telnet_)
                    telnet.fromProgram(reinterpret_cast<std::uint8_t*>(block), got, up);
                else
                    up.assign(block, static_cast<std::size_t>(got));
                writeAll(lineOut_, up);
            }
        }
    }

    static void writeAll(int fd, const std::string& bytes) {
        std::size_t done = 0;
        while (done < bytes.size()) {
            ssize_t put = write(fd, bytes.data() + done, bytes.size() - done);
            if (put <= 0)
                return;
            done += static_cast<std::size_t>(put);
        }
    }

    int lineIn_;
    int lineOut_;
    bool telnet_;
    std::atomic<int> receiver_{-1};
    std::atomic<bool> stop_{false};
    std::mutex mutex_;
    std::string received_;
    std::thread thread_;
};

}  // namespace qv
