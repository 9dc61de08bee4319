// Any bytes from a caller, arriving at any ticks, through the extension's
// key reader: no sanitizer report, every byte is consumed, and no more keys
// come out than bytes went in.
#include <cstdlib>
#include <string>

#include "fuzz/FuzzInput.h"
#include "input/KeyQueue.h"
#include "input/QueuedKeySource.h"
#include "tests/support/RecordingHost.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    qv::fuzz::FuzzInput input(data, size);
    qv::KeyQueue::shared().clear();
    qv::RecordingHost host;
    std::uint32_t tick = 0;
    std::size_t scripted = 0;
    // Pairs of bytes: the ticks since the byte before (0 to 3), and the byte.
    for (std::string rest = input.rest(); rest.size() >= 2; rest.erase(0, 2)) {
        tick += static_cast<std::uint8_t>(rest[0]) & 3;
        host.scriptKeysAt(tick, rest.substr(1, 1));
        ++scripted;
    }
    std::size_t read = 0;
    {
        qv::QueuedKeySource keys(host);
        while (host.keysLeft() > 0 || qv::KeyQueue::shared().waiting() > 0) {
            keys.readKey();
            if (++read > scripted) {
                std::abort();
            }
        }
    }
    if (host.scriptExhausted()) {
        std::abort();
    }
    qv::KeyQueue::shared().clear();
    return 0;
}
