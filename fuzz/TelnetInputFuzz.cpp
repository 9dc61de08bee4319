// Any bytes from a telnet caller through the host's telnet input, whole and
// cut where the input says: no sanitizer report; the caller's data and the
// host's answers are the same however the input is cut; no more data comes
// out than went in, and no more answer than one per command (and the
// questions an offer brings once); IAC IAC gives
// one 0xFF and CR NUL, CR LF give CR (a transfer's bytes keep them). The
// first byte picks the layer (the session's, with or without its opening
// negotiation, or a transfer's relay on it) and the next part holds the cut
// lengths, one byte each.
#include <cstdlib>
#include <string>
#include <string_view>

#include "bbshost/downloads/TransferRelay.h"
#include "bbshost/wire/TelnetWire.h"
#include "fuzz/FuzzInput.h"

namespace {

struct Decoded {
    std::string data;
    std::string reply;
};

class Layer {
  public:
    explicit Layer(std::uint8_t mode) : relay_(mode % 3 == 2), transfer_(wire_) {
        if (!relay_ && mode % 3 == 1) {
            std::string opening;
            wire_.start(opening);
        }
    }

    void feed(std::string_view bytes, Decoded& out) {
        if (relay_) {
            transfer_.fromCaller(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size(),
                                 out.data, out.reply);
        } else {
            wire_.decode(bytes, out.data, out.reply);
        }
    }
    bool relay() const { return relay_; }

  private:
    bool relay_;
    qv::TelnetWire wire_;
    qv::TelnetTransferRelay transfer_;
};

// The wire fed in pieces whose lengths the cuts give in turn (a cut of 0
// feeds nothing), the rest at the end.
Decoded decodeCut(std::uint8_t mode, std::string_view wire, const std::string& cuts) {
    Layer layer(mode);
    Decoded out;
    for (std::size_t i = 0; !wire.empty(); ++i) {
        const std::size_t length =
            i < cuts.size() ? static_cast<std::uint8_t>(cuts[i]) : wire.size();
        const std::string_view piece = wire.substr(0, length);
        layer.feed(piece, out);
        wire.remove_prefix(piece.size());
    }
    return out;
}

// The plain data that the wire holds when it holds no telnet command but
// IAC IAC (and, for the session, no CR NUL or CR LF but the ones that stand
// for CR); none when it holds anything else.
bool plainData(std::string_view wire, bool relay, std::string& data) {
    for (std::size_t i = 0; i < wire.size(); ++i) {
        const auto byte = static_cast<std::uint8_t>(wire[i]);
        if (byte == 0xFF) {
            if (i + 1 == wire.size() || static_cast<std::uint8_t>(wire[i + 1]) != 0xFF) {
                return false;
            }
            ++i;
        }
        data += static_cast<char>(byte);
        if (!relay && byte == '\r' && i + 1 < wire.size() &&
            (wire[i + 1] == '\0' || wire[i + 1] == '\n')) {
            ++i;
        }
    }
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
    qv::fuzz::FuzzInput input(bytes, size);
    const std::uint8_t mode = input.byte();
    const std::string cuts = input.part();
    const std::string wire = input.rest();

    const Decoded whole = decodeCut(mode, wire, std::string());
    const Decoded cut = decodeCut(mode, wire, cuts);
    if (cut.data != whole.data || cut.reply != whole.reply) {
        std::abort();
    }
    // A command is two bytes at least; its answer three at most, but for the
    // questions that an offer brings once (TERMINAL-TYPE's SEND, 6 bytes, and
    // CHARSET's REQUEST, 25).
    constexpr std::size_t kOnceOnly = 6 + 25;
    if (whole.data.size() > wire.size() || whole.reply.size() > 3 * (wire.size() / 2) + kOnceOnly) {
        std::abort();
    }
    std::string expected;
    if (plainData(wire, mode % 3 == 2, expected) && whole.data != expected) {
        std::abort();
    }
    return 0;
}
