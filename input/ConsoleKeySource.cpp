/*
 * Turns one or two console characters into a single key code.
 */
#include "input/ConsoleKeySource.h"

namespace qv {

std::uint16_t ConsoleKeySource::getKey(std::uint16_t* local) {
    if (local != nullptr) {
        *local = 1;
    }
    const int ch = host_.waitConsoleChar() & 0xFF;
    if (ch != 0) {
        return static_cast<std::uint16_t>(ch);
    }
    // The second wait fetches the scan code: 0 followed by 4Bh gives 4B00h, which is key::kLeft.
    return static_cast<std::uint16_t>((host_.waitConsoleChar() & 0xFF) << 8);
}

std::uint16_t ConsoleKeySource::keyReady() {
    return host_.consoleCharReady() ? 1 : 0;
}

std::unique_ptr<KeySource> makeConsoleKeySource(HostServices& host) {
    return std::make_unique<ConsoleKeySource>(host);
}

}  // namespace qv
