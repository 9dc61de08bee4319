// ModuleSettings: the module's characters, protocol key and colours, read
// once at start-up from section "Quorvik" of MERIDEX.INI, and the status
// prompt that can take the place of the key help line.
#pragma once

#include <cstdint>
#include <memory>

#include "config/BbsPaths.h"
#include "host/HostServices.h"
#include "input/PromptFile.h"

namespace qv {

struct ModuleSettings {
    std::uint8_t tagChar = 16;    // right-pointing triangle
    std::uint8_t fillChar = 250;  // small centred dot
    std::uint8_t protocol = 'Z';
    std::uint8_t fillColor = 2;
    std::uint8_t tagColor = 12;
    std::uint8_t descColor = 15;
    std::uint8_t numColor = 14;
    std::uint8_t highColor = 30;
    std::uint8_t normColor = 14;
    std::uint8_t delimColor = 9;
    std::uint8_t dlsColor = 5;
    std::int16_t statusPrompt = 0;
};

// The status prompt in use: a prompt number (0 = none, the key help is
// shown) and the prompt file it comes from.
struct StatusPrompt {
    std::unique_ptr<PromptFile> prompts;
    std::int16_t number = 0;

    bool inUse() const { return number != 0 && prompts != nullptr; }
};

// Reads the settings; a missing file, section or key gives that key's
// default. When StatusPrompt is set, opens the prompt file of the host's
// language into status, which uses the prompt only when it could be loaded
// without error. A non-zero protocol key of the caller replaces Protocol.
ModuleSettings loadModuleSettings(HostServices& host, const BbsPaths& paths, StatusPrompt& status);

}  // namespace qv
