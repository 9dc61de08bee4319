// The caller's side of a transfer in tests: Debian's rz (or another
// receiver) started in a directory of its own on a descriptor, and, for a
// telnet line, a relay thread that speaks telnet between the line and the
// receiver as a caller's telnet client would.
#pragma once

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "bbshost/TransferRelay.h"

extern char** environ;

namespace qv {

// Starts argv in dir on fd (standard input and output), its error output
// thrown away. -1 when it cannot be started.
inline pid_t startReceiver(const std::vector<std::string>& argv, int fd, const std::string& dir) {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, fd, 0);
    posix_spawn_file_actions_adddup2(&actions, fd, 1);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addchdir_np(&actions, dir.c_str());
    std::vector<char*> args;
    for (const std::string& arg : argv) args.push_back(const_cast<char*>(arg.c_str()));
    args.push_back(nullptr);
    pid_t pid = -1;
    int failed = posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    return failed ? -1 : pid;
}

// The receiver's wait status.
inline int waitReceiver(pid_t pid) {
    int status = -1;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    return status;
}

// The processes whose parent is this process, zombies included, from /proc.
inline std::set<pid_t> childProcesses() {
    std::set<pid_t> children;
    const std::string self = std::to_string(getpid());
    for (const auto& entry : std::filesystem::directory_iterator("/proc")) {
        std::ifstream stat(entry.path() / "stat");
        std::string line;
        if (!std::getline(stat, line))
            continue;
        // pid (comm) state ppid ...; comm may hold spaces and parentheses.
        std::istringstream rest(line.substr(line.rfind(')') + 1));
        std::string state, parent;
        rest >> state >> parent;
        if (parent == self)
            children.insert(static_cast<pid_t>(std::stol(entry.path().filename().string())));
    }
    return children;
}

// Remembers this process's children when made; noChildLeft() is true when
// no other child (running or unreaped) has come since.
class ChildWatch {
  public:
    ChildWatch() : before_(childProcesses()) {}
    bool noChildLeft() const {
        for (pid_t child : childProcesses()) {
            if (before_.count(child) == 0)
                return false;
        }
        return true;
    }

  private:
    std::set<pid_t> before_;
};

// Bytes of every value, 0xFF and the Zmodem control bytes included.
inline std::string randomBytes(std::size_t size, unsigned seed) {
    std::mt19937 random(seed);
    std::string bytes(size, '\0');
    for (char& c : bytes) c = static_cast<char>(random() & 0xFF);
    bytes[0] = '\xff';
    if (size > 1)
        bytes[1] = '\xff';
    return bytes;
}

// A telnet client between a line and a receiver: the receiver gets a socket
// of its own (receiverEnd()); the thread undoes the IAC doubling of what
// comes down the line and doubles 0xFF in what goes up it, until the
// receiver's socket closes or stop() is called.
class TelnetClientRelay {
  public:
    explicit TelnetClientRelay(int line) : line_(line) {
        socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, pair_);
        thread_ = std::thread([this] { run(); });
    }
    ~TelnetClientRelay() { stop(); }
    int receiverEnd() const { return pair_[1]; }
    // Closes the receiver's end here, once it has been handed to the receiver.
    void handedOver() {
        close(pair_[1]);
        pair_[1] = -1;
    }
    void stop() {
        stop_ = true;
        if (thread_.joinable())
            thread_.join();
        for (int& fd : pair_) {
            if (fd >= 0)
                close(fd);
            fd = -1;
        }
    }

  private:
    void run() {
        TelnetTransferRelay telnet;
        std::string toLine, toReceiver, ignored;
        char block[16384];
        while (!stop_) {
            pollfd fds[2] = {{line_, POLLIN, 0}, {pair_[0], POLLIN, 0}};
            if (poll(fds, 2, 50) <= 0)
                continue;
            if (fds[0].revents) {
                ssize_t got = read(line_, block, sizeof block);
                if (got <= 0)
                    break;
                telnet.fromCaller(reinterpret_cast<std::uint8_t*>(block), got, toReceiver, ignored);
                writeAll(pair_[0], toReceiver);
            }
            if (fds[1].revents) {
                ssize_t got = read(pair_[0], block, sizeof block);
                if (got <= 0)
                    break;
                telnet.fromProgram(reinterpret_cast<std::uint8_t*>(block), got, toLine);
                writeAll(line_, toLine);
            }
        }
    }
    static void writeAll(int fd, std::string& bytes) {
        std::size_t done = 0;
        while (done < bytes.size()) {
            ssize_t put = write(fd, bytes.data() + done, bytes.size() - done);
            if (put <= 0)
                break;
            done += static_cast<std::size_t>(put);
        }
        bytes.clear();
    }

    int line_;
    int pair_[2] = {-1, -1};
    std::atomic<bool> stop_{false};
    std::thread thread_;
};

}  // namespace qv
