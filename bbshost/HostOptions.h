// bbshost's command line: bbshost [options] EXTENSION.
#pragma once

#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "base/Result.h"
#include "bbshost/session/NodeLock.h"
#include "bbshost/session/TerminalKind.h"

namespace qv {

constexpr std::uint32_t kDefaultIdleSeconds = 300;

struct HostOptions {
    std::string extension;
    // Empty: not given (the PROBOARD environment variable then names it).
    std::string systemDirectory;
    std::uint16_t node = 1;
    // --node auto: the lowest node of nodes that no other session holds.
    bool autoNode = false;
    NodeRange nodes;
    // Where the nodes' lock files are (without --run-dir: the system
    // directory).
    std::string runDirectory;
    std::string language = "ENGLISH";
    std::uint8_t protocol = 0;
    TerminalKind terminal = TerminalKind::kAnsi;
    std::string menuLog;
    std::string systemLog;
    std::string localKeys;
    bool telnet = false;
    bool utf8 = false;
    // 0: no limit. Without --idle: kDefaultIdleSeconds for a telnet caller
    // or a door (--telnet, --dropfile), else 0.
    std::uint32_t idleSeconds = 0;
    // A write to the caller that makes no progress that long ends the
    // session as a lost carrier; 0: no limit.
    std::uint32_t writeTimeoutSeconds = 60;
    bool help = false;
    bool version = false;
    // Doors and downloads.
    std::string dropFile;
    std::string fileAreas;
    std::vector<std::string> protocolCommands;  // "K=COMMAND", in order
    // How long a transfer waits for the caller's receiver to answer; 0: as
    // long as the transfer program waits.
    std::uint32_t receiverWaitSeconds = 20;
    // The value options given on the command line ("--node"), which win
    // over a drop file.
    std::set<std::string> given;
};

// The options; fails with a message naming the wrong option. proboard: the
// PROBOARD environment variable, the system directory when --sysdir is not
// given; without either the options are wrong.
Result<HostOptions> parseHostOptions(const std::vector<std::string>& arguments,
                                     const std::optional<std::string>& proboard);

// The text of --help.
std::string hostUsage();

}  // namespace qv
