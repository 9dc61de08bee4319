// bbshost run as a caller meets it: a child process whose standard input
// and output are pipes (or a socket) held by the test, which sends keys and reads what the
// caller receives while the session runs.
#pragma once

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <functional>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace qv {

class HostProcess {
  public:
    static constexpr int kMilliseconds = 30000;

    // The caller's line: two pipes, or one socket (a connection from the
    // network, as socat or inetd hand it over).
    enum class Line { kPipes, kSocket };

    // Starts bin/bbshost with the arguments; standard error goes to
    // errorPath.
    HostProcess(const std::vector<std::string>& arguments, const std::string& errorPath)
        : HostProcess(std::string(QV_BIN_DIR) + "/bbshost", arguments, errorPath) {}

    // The same with the program named.
    HostProcess(const std::string& program, const std::vector<std::string>& arguments,
                const std::string& errorPath, Line line = Line::kPipes) {
        // A host that has ended makes a write fail instead of ending the test.
        ::signal(SIGPIPE, SIG_IGN);
        int toChild[2];
        int fromChild[2];
        if (line == Line::kSocket) {
            int pair[2];
            if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, pair) != 0) {
                return;
            }
            toChild[0] = pair[1];
            fromChild[1] = ::dup(pair[1]);
            toChild[1] = pair[0];
            fromChild[0] = ::dup(pair[0]);
            ::fcntl(fromChild[0], F_SETFD, FD_CLOEXEC);
            ::fcntl(fromChild[1], F_SETFD, FD_CLOEXEC);
        } else if (pipe2(toChild, O_CLOEXEC) != 0 || pipe2(fromChild, O_CLOEXEC) != 0) {
            return;
        }
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, toChild[0], 0);
        posix_spawn_file_actions_adddup2(&actions, fromChild[1], 1);
        posix_spawn_file_actions_addopen(&actions, 2, errorPath.c_str(),
                                         O_WRONLY | O_CREAT | O_TRUNC, 0644);
        std::vector<std::string> all = {program};
        all.insert(all.end(), arguments.begin(), arguments.end());
        std::vector<char*> argv;
        for (std::string& argument : all) {
            argv.push_back(argument.data());
        }
        argv.push_back(nullptr);
        if (posix_spawn(&pid_, argv[0], &actions, nullptr, argv.data(), environ) != 0) {
            pid_ = -1;
        }
        posix_spawn_file_actions_destroy(&actions);
        ::close(toChild[0]);
        ::close(fromChild[1]);
        input_ = toChild[1];
        output_ = fromChild[0];
    }

    ~HostProcess() {
        closeInput();
        if (pid_ > 0 && !exited_) {
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, nullptr, 0);
        }
        if (output_ >= 0) {
            ::close(output_);
        }
    }

    HostProcess(const HostProcess&) = delete;
    HostProcess& operator=(const HostProcess&) = delete;

    bool started() const { return pid_ > 0; }
    pid_t pid() const { return pid_; }

    void send(const std::string& bytes) {
        std::size_t done = 0;
        while (input_ >= 0 && done < bytes.size()) {
            drain(0);
            const ssize_t put = ::write(input_, bytes.data() + done, bytes.size() - done);
            if (put <= 0) {
                return;
            }
            done += static_cast<std::size_t>(put);
        }
    }
    // Writes without reading anything of the output meanwhile (a caller who
    // takes nothing); as much as the pipe takes.
    void sendOnly(const std::string& bytes) {
        const int flags = ::fcntl(input_, F_GETFL);
        ::fcntl(input_, F_SETFL, flags | O_NONBLOCK);
        if (::write(input_, bytes.data(), bytes.size()) < 0) {
            return;
        }
        ::fcntl(input_, F_SETFL, flags);
    }
    // The bytes the host has written that nobody has read yet.
    std::size_t unread() const {
        int bytes = 0;
        return output_ >= 0 && ::ioctl(output_, FIONREAD, &bytes) == 0
                   ? static_cast<std::size_t>(bytes)
                   : 0;
    }
    void closeInput() {
        if (input_ >= 0) {
            ::shutdown(input_, SHUT_WR);  // a socket's other way stays open
            ::close(input_);
            input_ = -1;
        }
    }

    // Everything the caller has received so far.
    const std::string& received() {
        drain(0);
        return received_;
    }
    // Reads until the condition holds on what was received; false after the
    // time limit.
    bool receiveUntil(const std::function<bool(const std::string&)>& condition,
                      int milliseconds = kMilliseconds) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
        while (!condition(received_)) {
            if (std::chrono::steady_clock::now() >= end || !drain(50)) {
                return condition(received_);
            }
        }
        return true;
    }
    // Reads until the output stays quiet for quietMilliseconds.
    void receiveUntilQuiet(int quietMilliseconds = 300) {
        std::size_t size = received_.size();
        do {
            size = received_.size();
            drain(quietMilliseconds);
        } while (received_.size() != size);
    }

    // Reads all output (unless told not to) and waits for the exit; the exit
    // code, or -1 when the process did not exit in time or ended by a signal.
    int wait(int milliseconds = kMilliseconds, bool readOutput = true) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
        while (readOutput && output_ >= 0 && std::chrono::steady_clock::now() < end) {
            drain(50);
        }
        while (!exited_ && std::chrono::steady_clock::now() < end) {
            int status = 0;
            if (::waitpid(pid_, &status, WNOHANG) == pid_) {
                exited_ = true;
                exitCode_ = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
            } else {
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
            }
        }
        return exited_ ? exitCode_ : -1;
    }

  private:
    // Reads what is there, waiting at most timeout; false once the output
    // has ended.
    bool drain(int timeoutMilliseconds) {
        if (output_ < 0) {
            return false;
        }
        pollfd fd{output_, POLLIN, 0};
        if (::poll(&fd, 1, timeoutMilliseconds) <= 0) {
            return true;
        }
        char buffer[65536];
        const ssize_t got = ::read(output_, buffer, sizeof buffer);
        if (got <= 0) {
            ::close(output_);
            output_ = -1;
            return false;
        }
        received_.append(buffer, static_cast<std::size_t>(got));
        return true;
    }

    pid_t pid_ = -1;
    int input_ = -1;
    int output_ = -1;
    std::string received_;
    bool exited_ = false;
    int exitCode_ = -1;
};

}  // namespace qv
