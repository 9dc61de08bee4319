// A telnet client as the tests script it: it agrees to what the host offers
// (ECHO, SUPPRESS-GO-AHEAD, BINARY both ways), tells its terminal's type when
// asked (TERMINAL-TYPE) and its window size (NAWS) when the host asks for it
// and whenever the test resizes the window; the host's data comes out with
// the commands taken away.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "terminal/TerminalSize.h"

namespace qv {

class ScriptedTelnetPeer {
  public:
    static constexpr char kIac = '\xff';
    static constexpr char kSb = '\xfa';
    static constexpr char kSe = '\xf0';
    static constexpr char kWill = '\xfb';
    static constexpr char kDo = '\xfd';
    static constexpr char kBinary = 0;
    static constexpr char kEcho = 1;
    static constexpr char kSga = 3;
    static constexpr char kType = 24;
    static constexpr char kWindowSize = 31;

    ScriptedTelnetPeer(std::string type, TerminalSize size) : type_(std::move(type)), size_(size) {}

    // The host's bytes: its data appended to data, the peer's answers to reply.
    void feed(std::string_view bytes, std::string& data, std::string& reply) {
        for (char c : bytes) {
            step(c, data, reply);
        }
    }

    // NAWS of the new size.
    std::string resize(TerminalSize size) {
        size_ = size;
        return windowSize();
    }

  private:
    enum class State { kData, kIac, kOption, kSub, kSubIac };

    void step(char c, std::string& data, std::string& reply) {
        switch (state_) {
            case State::kData:
                // A network virtual terminal's CR NUL is CR.
                if (c == kIac) {
                    state_ = State::kIac;
                } else if (c != '\0' || !afterCr_) {
                    data += c;
                }
                afterCr_ = c == '\r';
                break;
            case State::kIac:
                if (c == kIac) {
                    data += c;
                    state_ = State::kData;
                } else if (c == kSb) {
                    sub_.clear();
                    state_ = State::kSub;
                } else if (static_cast<unsigned char>(c) >= 0xFB) {
                    verb_ = c;
                    state_ = State::kOption;
                } else {
                    state_ = State::kData;
                }
                break;
            case State::kOption:
                answer(verb_, c, reply);
                state_ = State::kData;
                break;
            case State::kSub:
                if (c == kIac) {
                    state_ = State::kSubIac;
                } else {
                    sub_ += c;
                }
                break;
            case State::kSubIac:
                if (c == kSe) {
                    // TERMINAL-TYPE SEND: IS and the name.
                    if (sub_ == std::string{kType, 1}) {
                        reply += std::string{kIac, kSb, kType, 0} + type_ + std::string{kIac, kSe};
                    }
                    state_ = State::kData;
                } else {
                    sub_ += c;
                    state_ = State::kSub;
                }
                break;
        }
    }

    void answer(char verb, char option, std::string& reply) {
        if (verb == kDo && (option == kBinary || option == kType || option == kWindowSize)) {
            reply += std::string{kIac, kWill, option};
            if (option == kWindowSize) {
                reply += windowSize();
            }
        } else if (verb == kWill && (option == kEcho || option == kSga || option == kBinary)) {
            reply += std::string{kIac, kDo, option};
        }
    }

    std::string windowSize() const {
        std::string naws{kIac, kSb, kWindowSize};
        for (int value : {size_.columns, size_.rows}) {
            for (int byte : {value >> 8, value & 0xFF}) {
                naws += static_cast<char>(byte);
                if (byte == 0xFF) {
                    naws += kIac;
                }
            }
        }
        return naws + std::string{kIac, kSe};
    }

    std::string type_;
    TerminalSize size_;
    State state_ = State::kData;
    char verb_ = 0;
    bool afterCr_ = false;
    std::string sub_;
};

}  // namespace qv
