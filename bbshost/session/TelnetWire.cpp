/*
 * Runs libtelnet as a codec: start, decode and encode lend it the caller's strings through data_
 * and send_, libtelnet reports through onEvent before the call returns, and the pointers are
 * cleared so that none outlives its string. Input passes the subnegotiation filter, then
 * libtelnet, then received, which folds line ends; output gets its NULs first and its IAC doubling
 * last. The peer's BINARY answers seen while decoding decide how encode writes a CR.
 */
#include "bbshost/session/TelnetWire.h"
#include "base/ControlBytes.h"

#include <libtelnet.h>

namespace qv {

namespace {

// What this side will do (us) and asks the peer to do (him).
const telnet_telopt_t kOptions[] = {
    {TELNET_TELOPT_ECHO, TELNET_WILL, TELNET_DONT},
    {TELNET_TELOPT_SGA, TELNET_WILL, TELNET_DO},
    {TELNET_TELOPT_BINARY, TELNET_WILL, TELNET_DO},
    {-1, 0, 0},
};

}  // namespace

// A failed telnet_init leaves telnet_ null, and start, decode and encode then do nothing.
// libtelnet keeps this for its events, so the object must stay at its address.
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
            if (wire->send_ != nullptr) {
                wire->send_->append(event->data.buffer, event->data.size);
            }
            break;
        case TELNET_EV_DO:
        case TELNET_EV_DONT:
            if (event->neg.telopt == TELNET_TELOPT_BINARY) {
                // DO lets this side send binary, DONT keeps it to NVT line ends; WILL and WONT
                // below settle the other direction.
                wire->lineEnds_.nvtToCaller = event->type == TELNET_EV_DONT;
            }
            break;
        case TELNET_EV_WILL:
        case TELNET_EV_WONT:
            if (event->neg.telopt == TELNET_TELOPT_BINARY) {
                wire->lineEnds_.nvtFromCaller = event->type == TELNET_EV_WONT;
            }
            break;
        default:
            // Negotiations are answered by libtelnet from the option table;
            // commands, subnegotiations, warnings and errors carry nothing
            // for the session.
            break;
    }
}

void TelnetWire::received(std::string_view bytes) {
    if (data_ == nullptr) {
        return;
    }
    for (char c : bytes) {
        // afterCr_ lasts between calls, so a CR LF cut in two still gives one CR; of CR LF LF the
        // second LF is kept.
        if (afterCr_ && (c == '\0' || c == static_cast<char>(control::kLineFeed))) {
            afterCr_ = false;
            continue;
        }
        afterCr_ = c == static_cast<char>(control::kCarriageReturn);
        *data_ += c;
    }
}

void TelnetWire::start(std::string& wire) {
    if (telnet_ == nullptr) {
        return;
    }
    send_ = &wire;
    telnet_negotiate(telnet_, TELNET_WILL, TELNET_TELOPT_ECHO);
    telnet_negotiate(telnet_, TELNET_WILL, TELNET_TELOPT_SGA);
    telnet_negotiate(telnet_, TELNET_WILL, TELNET_TELOPT_BINARY);
    telnet_negotiate(telnet_, TELNET_DO, TELNET_TELOPT_BINARY);
    // Until the peer agrees, both sides are network virtual terminals.
    lineEnds_ = TelnetLineEnds{true, true};
    send_ = nullptr;
}

void TelnetWire::decode(std::string_view wire, std::string& data, std::string& reply) {
    if (telnet_ == nullptr) {
        return;
    }
    std::string commands;
    subnegotiations_.remove(wire, commands);
    data_ = &data;
    send_ = &reply;
    telnet_recv(telnet_, commands.data(), commands.size());
    data_ = nullptr;
    send_ = nullptr;
}

void TelnetWire::encode(std::string_view data, std::string& wire) {
    if (telnet_ == nullptr) {
        return;
    }
    // data may view nvt until telnet_send returns, so nvt is declared outside the block.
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
