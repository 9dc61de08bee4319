/*
 * Turns the caller's telnet bytes into session data and back, with libtelnet parsing and answering
 * in between. Input first passes subnegotiations_, then telnet_recv, which calls onEvent before it
 * returns; onEvent routes data to received and option news to negotiated and subnegotiation. Those
 * events find their output through data_ and send_, which point at the caller's strings only while
 * a call is in progress. What the peer reveals gathers in peer_, and lineEnds_, set by BINARY
 * answers, decides how a CR is treated each way. start, if used, comes before the first decode,
 * since it resets lineEnds_ and marks the questions as open.
 */
#include "bbshost/wire/TelnetWire.h"
#include "base/ControlBytes.h"

#include <libtelnet.h>

#include <algorithm>
#include <cctype>
#include <optional>

namespace qv {

namespace {

constexpr unsigned char kCharsetOption = 42;

// What this side will do (us) and asks the peer to do (him).
const telnet_telopt_t kOptions[] = {
    {TELNET_TELOPT_ECHO, TELNET_WILL, TELNET_DONT},
    {TELNET_TELOPT_SGA, TELNET_WILL, TELNET_DO},
    {TELNET_TELOPT_BINARY, TELNET_WILL, TELNET_DO},
    {TELNET_TELOPT_TTYPE, 0, TELNET_DO},
    {TELNET_TELOPT_NAWS, 0, TELNET_DO},
    {kCharsetOption, TELNET_WILL, TELNET_DO},
    {-1, 0, 0},
};

// CHARSET's subnegotiation commands (RFC 2066).
constexpr char kCharsetRequest = 1;
constexpr char kCharsetAccepted = 2;
constexpr char kCharsetRejected = 3;

// The names must be in upper case: charsetOfName raises only the letters of the name it is given,
// so "utf-8" matches "UTF-8", but a lower case entry here would match nothing.
struct CharsetName {
    const char* name;
    GlyphEncoding glyphs;
};
// What the host can send, in the order it prefers.
constexpr CharsetName kCharsets[] = {
    {"UTF-8", GlyphEncoding::kUtf8},
    {"IBM437", GlyphEncoding::kCp437},
    {"CP437", GlyphEncoding::kCp437},
};

std::optional<GlyphEncoding> charsetOfName(std::string_view name) {
    for (const CharsetName& charset : kCharsets) {
        const std::string_view known = charset.name;
        if (name.size() == known.size() &&
            std::equal(name.begin(), name.end(), known.begin(), [](char a, char b) {
                return std::toupper(static_cast<unsigned char>(a)) == b;
            })) {
            return charset.glyphs;
        }
    }
    return std::nullopt;
}

}  // namespace

// libtelnet keeps this pointer for onEvent, so the object must stay at its address; that is why
// copying is deleted. If telnet_init gives null, start, decode and encode return without touching
// their output strings.
TelnetWire::TelnetWire() : telnet_(telnet_init(kOptions, &TelnetWire::onEvent, 0, this)) {}

TelnetWire::~TelnetWire() {
    if (telnet_ != nullptr) {
        telnet_free(telnet_);
    }
}

void TelnetWire::onEvent(telnet_t*, telnet_event_t* event, void* self) {
    auto* wire = static_cast<TelnetWire*>(self);
    switch (event->type) {
        case TELNET_EV_DATA:
            wire->received(std::string_view(event->data.buffer, event->data.size));
            break;
        case TELNET_EV_SEND:
            // Bytes that libtelnet wants to send while no call has set send_ are dropped, so
            // whatever calls into libtelnet must set send_ first.
            if (wire->send_ != nullptr) {
                wire->send_->append(event->data.buffer, event->data.size);
            }
            break;
        case TELNET_EV_DO:
        case TELNET_EV_DONT:
        case TELNET_EV_WILL:
        case TELNET_EV_WONT:
            wire->negotiated(*event);
            break;
        case TELNET_EV_SUBNEGOTIATION:
            wire->subnegotiation(event->sub.telopt,
                                 std::string_view(event->sub.buffer, event->sub.size));
            break;
        default:
            // Negotiations are answered by libtelnet from the option table;
            // commands, subnegotiations, warnings and errors carry nothing
            // for the session.
            break;
    }
}

// WILL and WONT speak of the peer's side, DO and DONT of the host's. For BINARY that picks the
// direction: WILL clears nvtFromCaller, DO clears nvtToCaller, and a refusal sets the flag of its
// direction again.
void TelnetWire::negotiated(const telnet_event_t& event) {
    const bool yes = event.type == TELNET_EV_DO || event.type == TELNET_EV_WILL;
    const bool his = event.type == TELNET_EV_WILL || event.type == TELNET_EV_WONT;
    switch (event.neg.telopt) {
        case TELNET_TELOPT_BINARY:
            (his ? lineEnds_.nvtFromCaller : lineEnds_.nvtToCaller) = !yes;
            break;
        case TELNET_TELOPT_TTYPE:
            // WILL is only consent: the name has to be asked for and comes as a subnegotiation, so
            // typeAsked_ stays set until then. Only WONT settles the question here, and the same
            // holds for the window size below.
            if (his && yes) {
                telnet_ttype_send(telnet_);
            } else if (his) {
                typeAsked_ = false;
            }
            break;
        case TELNET_TELOPT_NAWS:
            if (his && !yes) {
                sizeAsked_ = false;
            }
            break;
        case kCharsetOption:
            if (yes) {
                requestCharset();
            }
            break;
        default:
            // libtelnet answers from the option table.
            break;
    }
}

void TelnetWire::requestCharset() {
    // The peer may send both DO and WILL for CHARSET, and each leads here; the request goes out
    // once per connection.
    if (charsetRequested_) {
        return;
    }
    charsetRequested_ = true;
    // Each name is preceded by ';', and the first ';' also tells the peer which separator is used:
    // byte 1, then ";UTF-8;IBM437;CP437".
    std::string request(1, kCharsetRequest);
    for (const CharsetName& charset : kCharsets) {
        request += ';';
        request += charset.name;
    }
    telnet_subnegotiation(telnet_, kCharsetOption, request.data(), request.size());
}

void TelnetWire::subnegotiation(unsigned char option, std::string_view body) {
    if (option == TELNET_TELOPT_TTYPE) {
        // IS (0) and the name; only the first name counts.
        if (body.size() > 1 && body[0] == 0 && !peer_.type) {
            peer_.type = std::string(body.substr(1));
        }
        typeAsked_ = false;
    } else if (option == TELNET_TELOPT_NAWS && body.size() == 4) {
        // Without the unsigned cast a byte from 80h up could turn negative: columns 0, 132 must
        // give 132. Bytes 0, 80, 0, 25 give 80 x 25.
        const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(body[i]); };
        const int columns = byte(0) << 8 | byte(1);
        const int rows = byte(2) << 8 | byte(3);
        // A zero in either dimension also forgets a size reported earlier, and still counts as an
        // answer to the question.
        peer_.size =
            columns > 0 && rows > 0 ? std::optional<TerminalSize>({columns, rows}) : std::nullopt;
        sizeAsked_ = false;
    } else if (option == kCharsetOption && !body.empty()) {
        charset(body);
    }
}

// The peer's answer to the host's request, or its own request: the first
// character set of the host's list that it names is accepted.
void TelnetWire::charset(std::string_view body) {
    // The peer has chosen from the host's list; a name that is not in kCharsets leaves the
    // encoding unknown.
    if (body[0] == kCharsetAccepted) {
        peer_.glyphs = charsetOfName(body.substr(1));
        return;
    }
    // A usable request has at least three bytes: the command, the separator and one byte of names.
    // Anything shorter, or another command, gets no answer.
    if (body[0] != kCharsetRequest || body.size() < 3) {
        return;
    }
    // REQUEST, the separator, the names it separates.
    const char separator = body[1];
    std::string_view names = body.substr(2);
    std::optional<GlyphEncoding> best;
    std::string bestName;
    while (!names.empty()) {
        const std::size_t end = std::min(names.find(separator), names.size());
        const std::string_view name = names.substr(0, end);
        const std::optional<GlyphEncoding> glyphs = charsetOfName(name);
        // UTF-8 replaces a code page 437 name found earlier, but nothing replaces UTF-8. With
        // "IBM437;UTF-8" best is first kCp437, then kUtf8, and the answer names UTF-8; with
        // "CP437;IBM437" the first stays.
        if (glyphs && (!best || (*glyphs == GlyphEncoding::kUtf8 && *best != *glyphs))) {
            best = glyphs;
            bestName = std::string(name);
        }
        // The last name has no separator after it, so end + 1 would pass the end of the view; the
        // clamp empties it and ends the loop.
        names.remove_prefix(std::min(end + 1, names.size()));
    }
    std::string answer(1, best ? kCharsetAccepted : kCharsetRejected);
    // The name goes back in the peer's own spelling. On a rejection bestName is empty and the
    // answer is the command byte alone.
    answer += bestName;
    telnet_subnegotiation(telnet_, kCharsetOption, answer.data(), answer.size());
    peer_.glyphs = best;
}

PeerTerminal TelnetWire::peerTerminal() const {
    PeerTerminal peer = peer_;
    // Worked out on the copy at each call; without start neither flag is set, so the peer counts
    // as settled at once.
    peer.settled = !typeAsked_ && !sizeAsked_;
    return peer;
}

void TelnetWire::received(std::string_view bytes) {
    if (data_ == nullptr) {
        return;
    }
    for (char c : bytes) {
        // The CR was passed on when it came, so only the byte after it is dropped. afterCr_
        // outlives the call, so a CR that ends one read and an LF that begins the next still make
        // one CR.
        if (endsLine(c)) {
            afterCr_ = false;
            continue;
        }
        afterCr_ = c == static_cast<char>(control::kCarriageReturn);
        *data_ += c;
    }
}

// Whether c, after the caller's CR, is the line's and not the data's: the
// session takes CR NUL and CR LF as CR; a transfer program gets the
// caller's bytes as they were sent, but for a network virtual terminal's
// CR NUL.
bool TelnetWire::endsLine(char c) const {
    if (!afterCr_) {
        return false;
    }
    if (transfer_) {
        return c == '\0' && lineEnds_.nvtFromCaller;
    }
    return c == '\0' || c == static_cast<char>(control::kLineFeed);
}

void TelnetWire::start(std::string& wire) {
    if (telnet_ == nullptr) {
        return;
    }
    // telnet_negotiate delivers its bytes through onEvent at once, so send_ has to be set before
    // the first offer.
    send_ = &wire;
    telnet_negotiate(telnet_, TELNET_WILL, TELNET_TELOPT_ECHO);
    telnet_negotiate(telnet_, TELNET_WILL, TELNET_TELOPT_SGA);
    telnet_negotiate(telnet_, TELNET_WILL, TELNET_TELOPT_BINARY);
    telnet_negotiate(telnet_, TELNET_DO, TELNET_TELOPT_BINARY);
    telnet_negotiate(telnet_, TELNET_DO, TELNET_TELOPT_TTYPE);
    telnet_negotiate(telnet_, TELNET_DO, TELNET_TELOPT_NAWS);
    typeAsked_ = true;
    sizeAsked_ = true;
    // Until the peer agrees, both sides are network virtual terminals.
    lineEnds_ = TelnetLineEnds{true, true};
    send_ = nullptr;
}

void TelnetWire::decode(std::string_view wire, std::string& data, std::string& reply) {
    decodeWith(false, wire, data, reply);
}

void TelnetWire::decodeTransfer(std::string_view wire, std::string& data, std::string& reply) {
    decodeWith(true, wire, data, reply);
}

void TelnetWire::decodeWith(bool transfer, std::string_view wire, std::string& data,
                            std::string& reply) {
    if (telnet_ == nullptr) {
        return;
    }
    transfer_ = transfer;
    std::string commands;
    subnegotiations_.remove(wire, commands);
    data_ = &data;
    send_ = &reply;
    telnet_recv(telnet_, commands.data(), commands.size());
    // A refusal reported by subnegotiations_ closes the question just as a WONT does in
    // negotiated, so that settled does not wait for an answer that will not come.
    for (char option : subnegotiations_.takeRefusals()) {
        if (option == TELNET_TELOPT_TTYPE) {
            typeAsked_ = false;
        } else if (option == TELNET_TELOPT_NAWS) {
            sizeAsked_ = false;
        }
    }
    data_ = nullptr;
    transfer_ = false;
    send_ = nullptr;
}

void TelnetWire::encode(std::string_view data, std::string& wire) {
    if (telnet_ == nullptr) {
        return;
    }
    // Declared outside the if because data may come to view it and telnet_send still reads it
    // afterwards.
    std::string nvt;
    if (lineEnds_.nvtToCaller) {
        appendNvtLineEnds(data, nvt);
        data = nvt;
    }
    send_ = &wire;
    telnet_send(telnet_, data.data(), data.size());
    send_ = nullptr;
}

}  // namespace qv
