// KeySource: the module's key reader. Whatever the source, keys come out in
// one form: 1 to 255 for an ordinary key, the scan code times 256 for an
// extended key.
#pragma once

#include <cstdint>
#include <memory>

#include "host/HostServices.h"

namespace qv {

class KeySource {
  public:
    KeySource() = default;
    KeySource(const KeySource&) = delete;
    KeySource& operator=(const KeySource&) = delete;

    // Waits for the next key and returns its raw code; when local is given,
    // stores 1 there for a key of the local keyboard, 0 for the caller's.
    virtual std::uint16_t getKey(std::uint16_t* local) = 0;
    // 1 when getKey would return without waiting, else 0.
    virtual std::uint16_t keyReady() = 0;

    virtual ~KeySource() = default;

    // getKey, then reduceKey on its result.
    std::uint16_t readKey(std::uint16_t* local = nullptr) { return reduceKey(getKey(local)); }
    // The low byte when it is not 0, else the whole code.
    static std::uint16_t reduceKey(std::uint16_t code) {
        return (code & 0x00FF) != 0 ? (code & 0x00FF) : code;
    }
};

// Makes the key reader of a build over its host.
using KeySourceFactory = std::unique_ptr<KeySource> (*)(HostServices&);

}  // namespace qv
