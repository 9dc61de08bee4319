#include "bbshost/downloads/TransferRelay.h"

#include <libtelnet.h>
#include <string_view>

#include "base/ControlBytes.h"
#include "bbshost/wire/TelnetLineEnds.h"
#include "bbshost/wire/TelnetSubnegotiations.h"

namespace qv {

namespace {

// No option is ours to offer or accept during a transfer.
const telnet_telopt_t kNoOptions[] = {{-1, 0, 0}};

// Where libtelnet's events go during one call, and how the caller's data
// is taken.
struct Targets {
    std::string* data = nullptr;  // the caller's data (from telnet_recv)
    std::string* line = nullptr;  // bytes for the line (escaped data, answers)
    bool nvt = false;             // the caller's CR comes as CR NUL
    bool afterCr = false;         // the caller's last byte was CR
};

// The caller's data; a network virtual terminal's CR NUL is CR.
void takeData(Targets& targets, const char* bytes, std::size_t size) {
    for (std::size_t i = 0; i < size; ++i) {
        if (targets.nvt && targets.afterCr && bytes[i] == '\0') {
            targets.afterCr = false;
            continue;
        }
        targets.afterCr = bytes[i] == '\r';
        *targets.data += bytes[i];
    }
}

void onTelnetEvent(telnet_t*, telnet_event_t* event, void* user) {
    Targets& targets = *static_cast<Targets*>(user);
    if (event->type == TELNET_EV_DATA && targets.data) {
        takeData(targets, event->data.buffer, event->data.size);
    } else if (event->type == TELNET_EV_SEND && targets.line) {
        targets.line->append(event->data.buffer, event->data.size);
    }
}

}  // namespace

struct TelnetTransferRelay::Telnet {
    Targets targets;
    TelnetSubnegotiations subnegotiations;
    telnet_t* state = nullptr;
};

TelnetTransferRelay::TelnetTransferRelay(TelnetLineEnds lineEnds)
    : telnet_(std::make_unique<Telnet>()), lineEnds_(lineEnds) {
    telnet_->targets.nvt = lineEnds.nvtFromCaller;
    telnet_->state = telnet_init(kNoOptions, onTelnetEvent, 0, &telnet_->targets);
}

TelnetTransferRelay::~TelnetTransferRelay() {
    if (telnet_->state) {
        telnet_free(telnet_->state);
    }
}

void TelnetTransferRelay::fromProgram(const std::uint8_t* bytes, std::size_t size,
                                      std::string& toCaller) {
    if (!telnet_->state) {
        return;
    }
    std::string_view data(reinterpret_cast<const char*>(bytes), size);
    std::string nvt;
    if (lineEnds_.nvtToCaller) {
        appendNvtLineEnds(data, nvt);
        data = nvt;
    }
    telnet_->targets.line = &toCaller;
    telnet_send(telnet_->state, data.data(), data.size());
    telnet_->targets.line = nullptr;
}

void TelnetTransferRelay::fromCaller(const std::uint8_t* bytes, std::size_t size,
                                     std::string& toProgram, std::string& toCaller) {
    if (!telnet_->state) {
        return;
    }
    std::string commands;
    telnet_->subnegotiations.remove(std::string_view(reinterpret_cast<const char*>(bytes), size),
                                    commands);
    telnet_->targets.data = &toProgram;
    telnet_->targets.line = &toCaller;
    telnet_recv(telnet_->state, commands.data(), commands.size());
    telnet_->targets.data = nullptr;
    telnet_->targets.line = nullptr;
}

bool CancelWatch::feed(const std::uint8_t* bytes, std::size_t size) {
    for (std::size_t i = 0; i < size && !aborted_; ++i) {
        run_ = bytes[i] == control::kCancel ? run_ + 1 : 0;
        aborted_ = run_ >= kCancelsToAbort;
    }
    return aborted_;
}

}  // namespace qv
