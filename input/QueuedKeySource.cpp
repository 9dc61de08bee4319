/*
 * Brings keys from the host's poll into the shared KeyQueue and hands them out from there.
 * getKey() calls fill(), which returns once a key waits; an Esc from the caller goes to
 * decodeEscape(), decodeBracket() and decodeScanCode(), which read one character more each until
 * the sequence is known or its parts are queued singly. The instances share the queue with the
 * handler that the host calls.
 */
#include "input/QueuedKeySource.h"

#include "input/KeyCodes.h"
#include "input/KeyQueue.h"

namespace qv {

namespace {

// Set while an owner holds the host registration.
bool ownerExists = false;

// With a start at tick 100 the wait ends at 102, so it lasts between one and two full ticks.
constexpr std::uint32_t kWaitTicks = 2;

// The letters clash between the two tables: H is Home after Esc [ but Up after the NUL, and K is
// End in one, Left in the other.
struct SequenceKey {
    std::uint16_t character;
    std::uint16_t code;
};

// Final characters of Esc [ x.
constexpr SequenceKey kAnsiKeys[] = {
    {'A', key::kUp},   {'B', key::kDown}, {'C', key::kRight}, {'D', key::kLeft},
    {'H', key::kHome}, {'K', key::kEnd},  {'R', key::kIns},   {'S', key::kDel},
};

// PC scan codes after Esc [ NUL.
constexpr SequenceKey kScanKeys[] = {
    {'G', key::kHome}, {'H', key::kUp},   {'K', key::kLeft}, {'M', key::kRight},
    {'O', key::kEnd},  {'P', key::kDown}, {'R', key::kIns},  {'S', key::kDel},
};

constexpr std::uint16_t kLocalKeys[] = {key::kHome, key::kUp,   key::kLeft, key::kRight,
                                        key::kEnd,  key::kDown, key::kIns,  key::kDel};

template <std::size_t N>
std::optional<std::uint16_t> lookUp(const SequenceKey (&table)[N], std::uint16_t character) {
    for (const SequenceKey& entry : table) {
        if (entry.character == character) {
            return entry.code;
        }
    }
    return std::nullopt;
}

}  // namespace

QueuedKeySource::QueuedKeySource(HostServices& host) : host_(host) {
    // The handler is static and needs no instance, so one registration is enough; owner_ marks who
    // has to remove it.
    if (!ownerExists) {
        owner_ = true;
        ownerExists = true;
        host_.registerKeyHandler(kKeyHandlerKind, &QueuedKeySource::queueLocalKey);
    }
}

QueuedKeySource::~QueuedKeySource() {
    if (owner_) {
        ownerExists = false;
        host_.removeKeyHandler(kKeyHandlerKind, &QueuedKeySource::queueLocalKey);
    }
}

void QueuedKeySource::put(std::uint16_t code) {
    KeyQueue::shared().put(code, 0);
}

std::uint16_t QueuedKeySource::queueLocalKey(std::uint16_t code) {
    for (std::uint16_t taken : kLocalKeys) {
        if (taken == code) {
            return KeyQueue::shared().put(code, 1) ? 1 : 0;
        }
    }
    return 0;
}

std::uint16_t QueuedKeySource::getKey(std::uint16_t* local) {
    fill();
    KeyQueue& queue = KeyQueue::shared();
    // The flag belongs to the key about to be taken, so it is read before take() removes that key.
    if (local != nullptr) {
        *local = queue.oldestLocal();
    }
    return queue.take();
}

std::uint16_t QueuedKeySource::keyReady() {
    KeyQueue& queue = KeyQueue::shared();
    if (queue.waiting() > 0) {
        return 1;
    }
    std::uint16_t code = 0;
    std::uint16_t local = 0;
    if (!host_.pollKey(code, local)) {
        return 0;
    }
    // An Esc queued here leaves getKey() undecoded, since fill() returns at once when a key waits.
    queue.put(code, local);
    return 1;
}

void QueuedKeySource::fill() {
    KeyQueue& queue = KeyQueue::shared();
    std::uint16_t code = 0;
    std::uint16_t local = 0;
    do {
        // Tested before each poll, since the handler can queue a key while pollKey() itself gives
        // none.
        if (queue.waiting() > 0) {
            return;
        }
    } while (!host_.pollKey(code, local));
    // A local key is queued as it is, so a local Esc polled here starts no sequence.
    if (local != 0) {
        queue.put(code, 1);
        return;
    }
    if (code != key::kEsc) {
        put(code);
        return;
    }
    decodeEscape();
}

std::optional<std::uint16_t> QueuedKeySource::waitForChar(bool acceptNul) {
    const std::uint32_t start = host_.tickCount();
    for (;;) {
        std::uint16_t code = 0;
        std::uint16_t local = 0;
        // The poll comes before the clock, so at least one is made. A NUL passed over does not
        // restart the wait.
        if (host_.pollKey(code, local) && (acceptNul || code != 0)) {
            return code;
        }
        // Unsigned difference: a clock that wraps still ends the wait.
        if (host_.tickCount() - start >= kWaitTicks) {
            return std::nullopt;
        }
    }
}

void QueuedKeySource::decodeEscape() {
    const std::optional<std::uint16_t> next = waitForChar(false);
    if (next == std::uint16_t{'['}) {
        decodeBracket();
        return;
    }
    put(key::kEsc);
    if (next) {
        put(*next);
    }
}

void QueuedKeySource::decodeBracket() {
    const std::optional<std::uint16_t> next = waitForChar(true);
    if (!next) {
        put(key::kEsc);
        put('[');
        return;
    }
    // NUL marks the scan code form, which is why the wait above lets it through.
    if (*next == 0) {
        decodeScanCode();
        return;
    }
    if (const std::optional<std::uint16_t> code = lookUp(kAnsiKeys, *next)) {
        put(*code);
        return;
    }
    put(key::kEsc);
    put('[');
    put(*next);
}

void QueuedKeySource::decodeScanCode() {
    const std::optional<std::uint16_t> next = waitForChar(false);
    if (next) {
        if (const std::optional<std::uint16_t> code = lookUp(kScanKeys, *next)) {
            put(*code);
            return;
        }
    }
    // What came is queued in its order, the NUL included: Esc [ NUL x gives four keys, a timeout
    // after the NUL three.
    put(key::kEsc);
    put('[');
    put(0);
    if (next) {
        put(*next);
    }
}

std::unique_ptr<KeySource> makeQueuedKeySource(HostServices& host) {
    return std::make_unique<QueuedKeySource>(host);
}

}  // namespace qv
