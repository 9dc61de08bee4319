// bbshost's command line: bbshost [options] EXTENSION.
#pragma once

#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "base/Result.h"
#include "bbshost/screen/TerminalKind.h"
#include "bbshost/session/NodeLock.h"
#include "terminal/TerminalGlyphs.h"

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
    TerminalKind terminal = kDefaultTerminalKind;
    std::string menuLog;
    std::string systemLog;
    std::string localKeys;
    bool telnet = false;
    // --utf8, --cp437: the character set fixed; neither: learned from the
    // caller.
    bool utf8 = false;
    bool cp437 = false;
    // 0: no limit. Without --idle: kDefaultIdleSeconds for a telnet caller,
    // a door or an SSH session (--telnet, --dropfile, remote), else 0.
    std::uint32_t idleSeconds = 0;
    // A write to the caller that makes no progress that long ends the
    // session as a lost carrier; 0: no limit.
    std::uint32_t writeTimeoutSeconds = 60;
    // The session is an SSH caller's (SSH_CONNECTION is set).
    bool remote = false;
    // Where an SSH caller comes from ("192.0.2.7 port 50112"); empty when
    // not known.
    std::string callerAddress;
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
// remote: the session is an SSH caller's.
Result<HostOptions> parseHostOptions(const std::vector<std::string>& arguments,
                                     const std::optional<std::string>& proboard,
                                     bool remote = false);

// The character set that --utf8 or --cp437 fixes; none without either.
std::optional<GlyphEncoding> givenGlyphs(const HostOptions& options);

// The text of --help.
std::string hostUsage();

}  // namespace qv
