// ConsoleKeySource: reads the local PC keyboard through the DOS console
// input functions of the host (07h waits for a character, 0Bh tests for one).
#pragma once

#include <memory>

#include "input/KeySource.h"

namespace qv {

class ConsoleKeySource : public KeySource {
  public:
    explicit ConsoleKeySource(HostServices& host) : host_(host) {}

    // Every key is local. A NUL prefix is followed by the scan code, which
    // comes back times 256; any other character comes back as it is.
    std::uint16_t getKey(std::uint16_t* local) override;
    // 1 when the console reports a character waiting.
    std::uint16_t keyReady() override;

  private:
    HostServices& host_;
};

// KeySourceFactory of the console build.
std::unique_ptr<KeySource> makeConsoleKeySource(HostServices& host);

}  // namespace qv
