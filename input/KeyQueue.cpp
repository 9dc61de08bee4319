/*
 * Keeps keys in arrival order in a fixed ring.
 */
#include "input/KeyQueue.h"

namespace qv {

KeyQueue& KeyQueue::shared() {
    static KeyQueue queue;
    return queue;
}

bool KeyQueue::put(std::uint16_t code, std::uint16_t local) {
    // The count tells full from empty, since the two positions are equal in both cases.
    if (waiting_ == kCapacity) {
        return false;
    }
    entries_[writePosition_] = Entry{code, local};
    // Position 14 is followed by 0; reading wraps the same way, which keeps the order.
    writePosition_ = static_cast<std::uint8_t>((writePosition_ + 1) % kCapacity);
    ++waiting_;
    return true;
}

std::uint16_t KeyQueue::take() {
    if (waiting_ == 0) {
        return 0;
    }
    const std::uint16_t code = entries_[readPosition_].code;
    readPosition_ = static_cast<std::uint8_t>((readPosition_ + 1) % kCapacity);
    --waiting_;
    return code;
}

std::uint16_t KeyQueue::oldestLocal() const {
    return waiting_ == 0 ? 0 : entries_[readPosition_].local;
}

void KeyQueue::clear() {
    waiting_ = 0;
    readPosition_ = 0;
    writePosition_ = 0;
}

}  // namespace qv
