// A caller over telnet on a loopback TCP port, as a terminal program is: it
// sends keys, and keeps what the host sends with the telnet commands taken
// out (the host's offers are left unanswered, which a host must bear, so
// the stream stays the network virtual terminal's: CR NUL is a CR alone).
#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <string>

namespace qv {

class TelnetCaller {
  public:
    static constexpr int kMilliseconds = 30000;

    explicit TelnetCaller(int port) {
        fd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(static_cast<std::uint16_t>(port));
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        if (::connect(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
            ::close(fd_);
            fd_ = -1;
        }
    }
    ~TelnetCaller() {
        if (fd_ >= 0) {
            ::close(fd_);
        }
    }
    TelnetCaller(const TelnetCaller&) = delete;
    TelnetCaller& operator=(const TelnetCaller&) = delete;

    bool connected() const { return fd_ >= 0; }

    // Keys without 0xFF.
    void send(const std::string& keys) {
        if (fd_ >= 0) {
            [[maybe_unused]] const ssize_t put =
                ::send(fd_, keys.data(), keys.size(), MSG_NOSIGNAL);
        }
    }

    // What the host has sent so far, without telnet commands.
    const std::string& received() const { return data_; }

    // Reads until the condition holds on what was received; false after the
    // time limit or when the host has closed the connection first.
    bool receiveUntil(const std::function<bool(const std::string&)>& condition,
                      int milliseconds = kMilliseconds) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
        while (!condition(data_)) {
            if (ended_ || std::chrono::steady_clock::now() >= end) {
                return condition(data_);
            }
            readSome(50);
        }
        return true;
    }
    // Reads until the host closes the connection; false after the limit.
    bool waitForEnd(int milliseconds = kMilliseconds) {
        return receiveUntil([this](const std::string&) { return ended_; }, milliseconds);
    }

  private:
    void readSome(int timeoutMilliseconds) {
        pollfd fd{fd_, POLLIN, 0};
        if (fd_ < 0 || ::poll(&fd, 1, timeoutMilliseconds) <= 0) {
            ended_ = ended_ || fd_ < 0;
            return;
        }
        char block[16384];
        const ssize_t got = ::recv(fd_, block, sizeof block, 0);
        if (got <= 0) {
            ended_ = true;
            return;
        }
        for (ssize_t i = 0; i < got; ++i) {
            take(static_cast<std::uint8_t>(block[i]));
        }
    }

    // One byte through the telnet layer: IAC IAC is 0xFF, an option command
    // has one byte after it, a subnegotiation runs to IAC SE.
    void take(std::uint8_t byte) {
        constexpr std::uint8_t kIac = 255, kSb = 250, kSe = 240, kWill = 251;
        switch (state_) {
            case State::kData:
                if (byte == kIac) {
                    state_ = State::kCommand;
                } else if (byte != 0 || !afterCr_) {
                    data_ += static_cast<char>(byte);
                }
                afterCr_ = byte == '\r';
                break;
            case State::kCommand:
                if (byte == kIac) {
                    data_ += '\xff';
                    state_ = State::kData;
                } else if (byte == kSb) {
                    state_ = State::kSub;
                } else {
                    state_ = byte >= kWill ? State::kOption : State::kData;
                }
                break;
            case State::kOption:
                state_ = State::kData;
                break;
            case State::kSub:
                state_ = byte == kIac ? State::kSubIac : State::kSub;
                break;
            case State::kSubIac:
                state_ = byte == kSe ? State::kData : State::kSub;
                break;
        }
    }

    enum class State { kData, kCommand, kOption, kSub, kSubIac };
    int fd_ = -1;
    std::string data_;
    State state_ = State::kData;
    bool afterCr_ = false;
    bool ended_ = false;
};

}  // namespace qv
