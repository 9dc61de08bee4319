// The caller's side of a transfer in tests: programs started on given
// descriptors, Debian's rz (or another receiver) in a directory of its own,
// the children a test leaves, and file contents.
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

extern char** environ;

namespace qv {

// Starts argv (looked up in PATH) with in, out and err as its standard
// descriptors, the pairs of keep (descriptor, number in the child) as well,
// the variables of env ("NAME=VALUE") added to the environment, in dir when
// it is not empty. -1 when it cannot be started.
inline pid_t spawnProgram(const std::vector<std::string>& argv, int in, int out, int err,
                          const std::vector<std::pair<int, int>>& keep = {},
                          const std::vector<std::string>& env = {}, const std::string& dir = "") {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, in, 0);
    posix_spawn_file_actions_adddup2(&actions, out, 1);
    posix_spawn_file_actions_adddup2(&actions, err, 2);
    for (const auto& [fd, number] : keep) {
        posix_spawn_file_actions_adddup2(&actions, fd, number);
    }
    if (!dir.empty()) {
        posix_spawn_file_actions_addchdir_np(&actions, dir.c_str());
    }
    std::vector<char*> args, envp;
    for (const std::string& arg : argv) {
        args.push_back(const_cast<char*>(arg.c_str()));
    }
    args.push_back(nullptr);
    for (char** e = environ; *e; ++e) {
        envp.push_back(*e);
    }
    for (const std::string& e : env) {
        envp.push_back(const_cast<char*>(e.c_str()));
    }
    envp.push_back(nullptr);
    pid_t pid = -1;
    int failed = posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    return failed ? -1 : pid;
}

// Starts a receiver in dir on fd (standard input and output), its error
// output thrown away.
inline pid_t startReceiver(const std::vector<std::string>& argv, int fd, const std::string& dir) {
    int null = open("/dev/null", O_WRONLY | O_CLOEXEC);
    pid_t pid = spawnProgram(argv, fd, fd, null, {}, {}, dir);
    close(null);
    return pid;
}

// Writes all of bytes; stops at the first failure.
inline void writeAllBytes(int fd, const std::string& bytes) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        ssize_t put = write(fd, bytes.data() + done, bytes.size() - done);
        if (put <= 0) {
            return;
        }
        done += static_cast<std::size_t>(put);
    }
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
        if (!std::getline(stat, line)) {
            continue;
        }
        // pid (comm) state ppid ...; comm may hold spaces and parentheses.
        std::istringstream rest(line.substr(line.rfind(')') + 1));
        std::string state, parent;
        rest >> state >> parent;
        if (parent == self) {
            children.insert(static_cast<pid_t>(std::stol(entry.path().filename().string())));
        }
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
            if (before_.count(child) == 0) {
                return false;
            }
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
    for (char& c : bytes) {
        c = static_cast<char>(random() & 0xFF);
    }
    bytes[0] = '\xff';
    if (size > 1) {
        bytes[1] = '\xff';
    }
    return bytes;
}

}  // namespace qv
