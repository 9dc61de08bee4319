// HostServices: every screen, key and host operation of the module; its
// screen operations are those of ScreenOperations, which the host's screen
// encoder shares. The console binding (bindings/console) serves the local PC
// screen and keyboard; the extension binding calls the host's service table;
// tests use a recording binding. What differs between the two builds of the
// module is a method here, never a compile-time switch.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "host/FileServices.h"
#include "host/ScreenOperations.h"

namespace qv {

// Terminal flag bit of the caller: ANSI or AVATAR.
constexpr std::uint32_t kTerminalAnsiOrAvatar = 0x00000002;

// A local-key handler (host handler kind 6): given a key code, returns 1 when
// it took the key, 0 to leave it to the host.
using KeyHandler = std::uint16_t (*)(std::uint16_t code);
constexpr int kKeyHandlerKind = 6;

class HostServices : public ScreenOperations {
  public:
    ~HostServices() override = default;

    // The file half.
    virtual FileServices& files() = 0;

    // --- Screen: the ScreenOperations, and a pause ---
    virtual void pause(std::uint32_t milliseconds) = 0;

    // --- Keys ---
    // DOS function 07h: waits for a character and returns it (0 to 255).
    virtual int waitConsoleChar() = 0;
    // DOS function 0Bh: true when a character waits.
    virtual bool consoleCharReady() = 0;
    // Reads a key without waiting. false when none came; otherwise key holds
    // the character (the extension delivers 128..255 sign-extended, as
    // 0xFF80..0xFFFF; the console may deliver a NUL, the first half of an
    // extended key) and local is 1 for a key of the sysop's keyboard that the
    // extension's host reports apart, else 0 (the console build's keys are
    // all 0, so that they are decoded like a caller's).
    virtual bool pollKey(std::uint16_t& key, std::uint16_t& local) = 0;
    // The BIOS timer tick count, 18.2 ticks a second.
    virtual std::uint32_t tickCount() = 0;
    // Registers or removes a host handler of the given kind. The console
    // build has no host and ignores both.
    virtual void registerKeyHandler(int kind, KeyHandler handler) = 0;
    virtual void removeKeyHandler(int kind, KeyHandler handler) = 0;

    // --- Host ---
    // Runs a host menu function with its data and returns when it is done.
    // The console build has no host menu functions and drops the call.
    virtual void runMenuFunction(std::uint16_t function, const std::string& data) = 0;
    // Writes one line to the host's system log; the console build has none.
    virtual void writeLog(const std::string& line) = 0;
    // Shows a display file named in a prompt. Console: renders the file of
    // that base name found through the language's display-file directory
    // (may be empty) and CONFIG.PRO. Extension: host menu function 5.
    virtual void showDisplayFile(const std::string& languageDirectory,
                                 const std::string& baseName) = 0;

    // The node number (console: 1).
    virtual int nodeNumber() = 0;
    // The BBS system directory, none when it is not known (console: the
    // PROBOARD environment variable).
    virtual std::optional<std::string> systemDirectory() = 0;
    // The caller's language (console: "ENGLISH").
    virtual std::string language() = 0;
    // The caller's protocol key, 0 for none (console: 0).
    virtual std::uint8_t protocolKey() = 0;
    // The caller's terminal flags (console: kTerminalAnsiOrAvatar).
    virtual std::uint32_t terminalFlags() = 0;
};

}  // namespace qv
