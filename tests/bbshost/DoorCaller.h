// The caller of a host in tests: a thread that records everything the host
// sends down the line (telnet undone when the line is telnet) and, while a
// receiver is attached, passes it on to that receiver and the receiver's
// answers back up the line (0xFF doubled on telnet), as a caller's terminal
// program does; on telnet, a network virtual terminal's line ends where
// they are asked for.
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

#include "bbshost/downloads/TransferRelay.h"
#include "tests/bbshost/NegotiatedTelnet.h"
#include "tests/bbshost/Receiver.h"

namespace qv {

// The wait status of pid; -1 after killing it when it has not ended within
// the limit, so that a hung program fails a test instead of hanging it.
inline int waitProgram(pid_t pid, int milliseconds = 60000) {
    auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
    int status = -1;
    while (std::chrono::steady_clock::now() < end) {
        pid_t got = waitpid(pid, &status, WNOHANG);
        if (got == pid) {
            return status;
        }
        if (got < 0 && errno != EINTR) {
            return -1;
        }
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
        if (condition()) {
            return true;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return condition();
}

class DoorCaller {
  public:
    // lineIn: where the host's bytes arrive; lineOut: where the caller's go.
    // lineEnds: which ways the caller is a network virtual terminal (from
    // the host: the NUL after CR dropped; to it: CR sent as CR NUL).
    DoorCaller(int lineIn, int lineOut, bool telnet, TelnetLineEnds lineEnds = {})
        : lineIn_(lineIn), lineOut_(lineOut), telnet_(telnet), lineEnds_(lineEnds) {
        thread_ = std::thread([this] { run(); });
    }
    ~DoorCaller() { stop(); }

    void stop() {
        stop_ = true;
        if (thread_.joinable()) {
            thread_.join();
        }
        detachReceiver();
    }

    // Keys (no 0xFF among them) for the host.
    void send(const std::string& keys) { writeAllBytes(lineOut_, keys); }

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
        pid_t pid = startReceiver({"rz", "-q"}, pair[1], dir);
        close(pair[1]);
        receiver_ = pair[0];
        return pid;
    }

    // Starts rz in dir as soon as a Zmodem sender's first header comes down
    // the line (what came from that header on is passed to it), as a
    // terminal program's automatic download does.
    void receiveOnZmodemStart(const std::string& dir) {
        std::lock_guard<std::mutex> lock(mutex_);
        autoDir_ = dir;
        autoFrom_ = received_.size();
        autoPid_ = 0;
    }
    // The wait status of the receiver that receiveOnZmodemStart started;
    // -1 when none started within the limit. Its last bytes have gone to
    // the host by then, and the line's reader has let go of its socket.
    int waitForReceiver(int milliseconds = 60000) {
        if (!eventually([&] { return autoPid_ != 0; }, milliseconds)) {
            return -1;
        }
        int status = waitProgram(autoPid_, milliseconds);
        eventually([&] { return receiver_ < 0; }, milliseconds);
        return status;
    }

  private:
    // Only the line's reader closes the receiver's socket (at its end), or
    // stop() once the reader is gone: closed under the reader, its number
    // could come to name a file the test reads, and the reader would take
    // that file's bytes.
    void detachReceiver() {
        int fd = receiver_.exchange(-1);
        if (fd >= 0) {
            close(fd);
        }
    }

    void run() {
        // The caller's own telnet layer; its answers to the host are dropped.
        TelnetWire wire;
        negotiateLineEnds(wire, lineEnds_);
        TelnetTransferRelay telnet(wire);
        char block[16384];
        while (!stop_) {
            int receiver = receiver_;
            pollfd fds[2] = {{lineIn_, POLLIN, 0}, {receiver, POLLIN, 0}};
            if (poll(fds, 2, 20) <= 0) {
                continue;
            }
            if (fds[0].revents) {
                ssize_t got = read(lineIn_, block, sizeof block);
                if (got <= 0) {
                    break;
                }
                std::string data, ignored;
                if (telnet_) {
                    telnet.fromCaller(reinterpret_cast<std::uint8_t*>(block), got, data, ignored);
                } else {
                    data.assign(block, static_cast<std::size_t>(got));
                }
                {
                    std::lock_guard<std::mutex> lock(mutex_);
                    received_ += data;
                }
                if (receiver >= 0) {
                    writeAllBytes(receiver, data);
                } else {
                    startOnZmodemHeader();
                }
            }
            if (receiver >= 0 && fds[1].revents) {
                ssize_t got = read(receiver, block, sizeof block);
                if (got <= 0) {
                    detachReceiver();
                    continue;
                }
                std::string up;
                if (telnet_) {
                    telnet.fromProgram(reinterpret_cast<std::uint8_t*>(block), got, up);
                } else {
                    up.assign(block, static_cast<std::size_t>(got));
                }
                writeAllBytes(lineOut_, up);
            }
        }
    }

    // The sender's first header, ZRQINIT: "**", ZDLE, "B00".
    void startOnZmodemHeader() {
        std::lock_guard<std::mutex> lock(mutex_);
        if (autoDir_.empty()) {
            return;
        }
        std::size_t header = received_.find(
            "**\x18"
            "B00",
            autoFrom_);
        if (header == std::string::npos) {
            return;
        }
        pid_t pid = attachReceiver(autoDir_);
        writeAllBytes(receiver_, received_.substr(header));
        autoDir_.clear();
        autoPid_ = pid;
    }

    int lineIn_;
    int lineOut_;
    bool telnet_;
    TelnetLineEnds lineEnds_;
    std::atomic<int> receiver_{-1};
    std::string autoDir_;  // where to start rz once the sender starts; empty: not armed
    std::size_t autoFrom_ = 0;
    std::atomic<pid_t> autoPid_{0};
    std::atomic<bool> stop_{false};
    std::mutex mutex_;
    std::string received_;
    std::thread thread_;
};

}  // namespace qv
