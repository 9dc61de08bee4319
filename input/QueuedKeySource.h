// QueuedKeySource: the key reader of the extension. It keeps the program's
// KeyQueue filled from the host's key poll, turns the caller's ANSI cursor
// sequences (Esc [ A and the like) into extended key codes, and takes the
// system operator's cursor keys through a local-key handler registered with
// the host by the first instance.
//
// A lone Esc stays Esc: after an Esc the decoder waits at most two timer
// ticks for each further character of a sequence, and delivers the
// characters of a sequence it does not know one by one.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>

#include "input/KeySource.h"

namespace qv {

class QueuedKeySource : public KeySource {
  public:
    // The first instance alive becomes the owner and registers queueLocalKey.
    explicit QueuedKeySource(HostServices& host);
    // The owner removes the handler again.
    ~QueuedKeySource() override;

    // Waits (polling) until a key is queued and takes the oldest one.
    std::uint16_t getKey(std::uint16_t* local) override;
    // 1 when a key waits; otherwise polls once and queues what comes,
    // without escape decoding.
    std::uint16_t keyReady() override;

    // The host's local-key handler: queues Home, Up, Left, Right, End, Down,
    // Ins and Del with local flag 1 and returns 1; returns 0 for any other
    // key (and for a key that finds the queue full), leaving it to the host.
    static std::uint16_t queueLocalKey(std::uint16_t code);

    bool owner() const { return owner_; }

  private:
    // Makes at least one key wait.
    void fill();
    // Decodes what follows an Esc from the caller.
    void decodeEscape();
    void decodeBracket();
    void decodeScanCode();
    // Polls for up to two ticks for a character; NULs are passed over unless
    // acceptNul.
    std::optional<std::uint16_t> waitForChar(bool acceptNul);
    static void put(std::uint16_t code);

    HostServices& host_;
    bool owner_ = false;
};

// KeySourceFactory of the extension build.
std::unique_ptr<KeySource> makeQueuedKeySource(HostServices& host);

}  // namespace qv
