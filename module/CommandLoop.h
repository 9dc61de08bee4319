// CommandLoop: the module's only loop. Reads a key, acts on a command key,
// hands every other key to the list view and keeps the status rule true.
#pragma once

#include <cstdint>

#include "classlib/ItemList.h"
#include "classlib/ListView.h"
#include "config/BbsPaths.h"
#include "host/HostServices.h"
#include "input/KeySource.h"
#include "module/ModuleSettings.h"

namespace qv {

class CommandLoop {
  public:
    // The list must hold at least one entry; all references outlive the loop.
    CommandLoop(HostServices& host, const BbsPaths& paths, KeySource& keys, ItemList& list,
                const ModuleSettings& settings, StatusPrompt& status);

    // Draws the whole screen, then reads keys until Esc.
    void run();

    // The command character of a key code: its low byte, lower-cased.
    static std::uint8_t commandCharacter(std::uint16_t code);

  private:
    using Command = void (CommandLoop::*)();
    struct CommandKey {
        std::uint8_t character;
        Command command;
    };
    static const CommandKey kCommands[];

    void handle(std::uint16_t code);
    void checkStatus();
    void redraw();

    void getCurrent();
    void done();
    void toggleCurrent();
    void getTagged();
    void setAll();
    void resetAll();
    void tagAll(std::uint16_t tagValue);

    HostServices& host_;
    const BbsPaths& paths_;
    KeySource& keys_;
    ItemList& list_;
    const ModuleSettings& settings_;
    StatusPrompt& status_;
    ListView view_;
    bool done_ = false;
    std::uint16_t more_ = 0;
};

}  // namespace qv
