// The units' command line run for real: systemd-socket-activate --inetd -a
// listening on a free loopback port and starting the command for each
// connection with the connection as its standard input and output, as
// systemd does with quorvik.socket and quorvik@.service. The command line
// and environment are read from the service unit of dist/systemd, with the
// installed prefix and the example board replaced by the test's.
#pragma once

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "tests/dist/TelnetCaller.h"
#include "tests/support/LoopbackPort.h"

extern char** environ;

namespace qv {

// The unit's lines "KEY=VALUE" for key, in order.
inline std::vector<std::string> unitValues(const std::string& unitPath, const std::string& key) {
    std::ifstream unit(unitPath);
    std::vector<std::string> values;
    for (std::string line; std::getline(unit, line);) {
        if (line.rfind(key + "=", 0) == 0) {
            values.push_back(line.substr(key.size() + 1));
        }
    }
    return values;
}

// Every occurrence of from in text replaced by to.
inline std::string replaced(std::string text, const std::string& from, const std::string& to) {
    for (std::size_t at = text.find(from); at != std::string::npos;
         at = text.find(from, at + to.size())) {
        text.replace(at, from.size(), to);
    }
    return text;
}

// The words of a command line without quotes.
inline std::vector<std::string> words(const std::string& line) {
    std::istringstream in(line);
    std::vector<std::string> result;
    for (std::string word; in >> word;) {
        result.push_back(word);
    }
    return result;
}

class SocketActivation {
  public:
    static constexpr const char* kProgram = "/usr/bin/systemd-socket-activate";

    static bool available() { return ::access(kProgram, X_OK) == 0; }

    // Starts the listener for command with the environment's "NAME=VALUE"
    // entries; its standard error (and the sessions') goes to errorPath.
    SocketActivation(const std::vector<std::string>& command,
                     const std::vector<std::string>& environment, const std::string& errorPath) {
        // A port taken between the look and the listen: another one.
        for (int attempt = 0; attempt < 5 && !listening(); ++attempt) {
            stop();
            start(freeLoopbackPort(), command, environment, errorPath);
        }
    }
    ~SocketActivation() { stop(); }
    SocketActivation(const SocketActivation&) = delete;
    SocketActivation& operator=(const SocketActivation&) = delete;

    int port() const { return port_; }
    bool listening() const { return listening_; }

    // The sessions it has started that have not ended.
    std::vector<pid_t> sessions() const {
        std::ifstream list("/proc/" + std::to_string(pid_) + "/task/" + std::to_string(pid_) +
                           "/children");
        std::vector<pid_t> children;
        for (pid_t child = 0; list >> child;) {
            children.push_back(child);
        }
        return children;
    }
    // Waits until every session has ended; false after the limit.
    bool waitForSessions(int milliseconds = TelnetCaller::kMilliseconds) const {
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
        while (!sessions().empty()) {
            if (std::chrono::steady_clock::now() >= end) {
                return false;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return true;
    }

  private:
    void start(int port, const std::vector<std::string>& command,
               const std::vector<std::string>& environment, const std::string& errorPath) {
        port_ = port;
        std::vector<std::string> all = {kProgram, "--inetd", "-a", "-l",
                                        "127.0.0.1:" + std::to_string(port)};
        for (const std::string& entry : environment) {
            all.push_back("-E");
            all.push_back(entry);
        }
        all.insert(all.end(), command.begin(), command.end());
        std::vector<char*> argv;
        for (std::string& argument : all) {
            argv.push_back(argument.data());
        }
        argv.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
        posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addopen(&actions, 2, errorPath.c_str(),
                                         O_WRONLY | O_CREAT | O_APPEND, 0644);
        if (posix_spawn(&pid_, kProgram, &actions, nullptr, argv.data(), environ) != 0) {
            pid_ = -1;
        }
        posix_spawn_file_actions_destroy(&actions);
        listening_ = pid_ > 0 && waitForListening();
    }

    // Until a connection is taken, or the listener has ended (its port was
    // taken).
    bool waitForListening() {
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (std::chrono::steady_clock::now() < end) {
            if (::waitpid(pid_, nullptr, WNOHANG) == pid_) {
                pid_ = -1;
                return false;
            }
            if (listensOn(port_)) {
                return true;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return false;
    }

    // Whether the port is in the kernel's table of listening sockets (a test
    // connection would start a session).
    static bool listensOn(int port) {
        std::ifstream table("/proc/net/tcp");
        char wanted[16];
        std::snprintf(wanted, sizeof wanted, ":%04X", port);
        for (std::string line; std::getline(table, line);) {
            std::istringstream fields(line);
            std::string slot, local, remote, state;
            fields >> slot >> local >> remote >> state;
            if (local.size() > 5 && local.compare(local.size() - 5, 5, wanted) == 0 &&
                state == "0A") {
                return true;
            }
        }
        return false;
    }

    void stop() {
        if (pid_ > 0) {
            ::kill(pid_, SIGTERM);
            ::waitpid(pid_, nullptr, 0);
            pid_ = -1;
        }
        listening_ = false;
    }

    pid_t pid_ = -1;
    int port_ = -1;
    bool listening_ = false;
};

}  // namespace qv
