// KeyQueue: the ring of decoded keys shared by every QueuedKeySource of the
// program, so that the host's local-key handler, a plain function, can add
// to it.
#pragma once

#include <array>
#include <cstdint>

namespace qv {

class KeyQueue {
  public:
    static constexpr std::uint8_t kCapacity = 15;

    // The one queue of the program.
    static KeyQueue& shared();

    // Queues the key; returns false and drops the key when the queue is full,
    // so that no waiting key is overwritten.
    bool put(std::uint16_t code, std::uint16_t local);
    // The oldest key, removed from the queue; 0 when nothing waits.
    std::uint16_t take();
    // The local flag of the oldest key; 0 when nothing waits.
    std::uint16_t oldestLocal() const;
    std::uint8_t waiting() const { return waiting_; }
    // Empties the queue, as at program start.
    void clear();

  private:
    struct Entry {
        std::uint16_t code;
        std::uint16_t local;
    };

    std::array<Entry, kCapacity> entries_{};
    std::uint8_t waiting_ = 0;
    std::uint8_t readPosition_ = 0;
    std::uint8_t writePosition_ = 0;
};

}  // namespace qv
