/*
 * Turns each key into a tagging step, a download request or a movement in the list. The loop looks
 * the key up in a table of member functions and gives unmatched codes to the list view, then
 * repaints the status rule only if its state changed. Commands that may hand the screen to the
 * host redraw it whole afterwards.
 */
#include "module/CommandLoop.h"

#include <string>
#include <utility>

#include "config/FileRoutines.h"
#include "input/KeyCodes.h"
#include "module/DownloadRequest.h"
#include "module/ScreenFrame.h"
#include "module/TopFileEntry.h"

namespace qv {

// Matched against a lower-cased character, so letters must stand here in lower case; an entry for
// 'G' would never be found.
const CommandLoop::CommandKey CommandLoop::kCommands[] = {
    {13, &CommandLoop::getCurrent},    {27, &CommandLoop::done},
    {32, &CommandLoop::toggleCurrent}, {'d', &CommandLoop::redraw},
    {'g', &CommandLoop::getTagged},    {'s', &CommandLoop::setAll},
    {'r', &CommandLoop::resetAll},
};

CommandLoop::CommandLoop(HostServices& host, const BbsPaths& paths, KeySource& keys, ItemList& list,
                         const ModuleSettings& settings, StatusPrompt& status)
    : host_(host),
      paths_(paths),
      keys_(keys),
      list_(list),
      settings_(settings),
      status_(status),
      view_(host, list) {}

std::uint8_t CommandLoop::commandCharacter(std::uint16_t code) {
    const std::uint8_t low = code & 0xFF;
    return low >= 'A' && low <= 'Z' ? static_cast<std::uint8_t>(low - 'A' + 'a') : low;
}

void CommandLoop::run() {
    redraw();
    more_ = view_.lastShown() == 0 ? 1 : 0;
    while (!done_) {
        handle(keys_.readKey());
        checkStatus();
    }
}

void CommandLoop::handle(std::uint16_t code) {
    // Code 0x0047 ('G') becomes 0x67 and runs getTagged; an unmatched key reaches the view with
    // its full code.
    const std::uint8_t character = commandCharacter(code);
    for (const CommandKey& command : kCommands) {
        if (command.character == character) {
            (this->*command.command)();
            return;
        }
    }
    view_.handleKey(code);
}

void CommandLoop::checkStatus() {
    const std::uint16_t more = view_.lastShown() == 0 ? 1 : 0;
    if (more != more_) {
        more_ = more;
        drawStatusRule(host_, more_ == 1);
    }
}

void CommandLoop::redraw() {
    redrawScreen(host_, view_, status_);
}

void CommandLoop::getCurrent() {
    const auto* entry = static_cast<const TopFileEntry*>(view_.currentItem());
    if (entry == nullptr) {
        return;
    }
    if (!isRequestable(*entry)) {
        host_.writeLog(notRequestedLine(*entry));
    } else if (const std::optional<std::string> command =
                   singleFileCommand(*entry, settings_.protocol)) {
        requestDownload(host_, *command);
    }
    // Also reached when nothing was requested, be it for the name or a command over 255
    // characters.
    redraw();
}

void CommandLoop::done() {
    done_ = true;
}

void CommandLoop::toggleCurrent() {
    ListItem* item = view_.currentItem();
    if (item == nullptr) {
        return;
    }
    item->toggle();
    // Must precede the move, which can make another entry current.
    view_.redrawCurrent();
    std::uint16_t down = key::kDown;
    view_.handleKey(down);
}

void CommandLoop::getTagged() {
    TagListFile listFile;
    if (!writeTagList(host_, paths_, list_, listFile)) {
        return;
    }
    if (const std::optional<std::string> command =
            tagListCommand(listFile.path, settings_.protocol)) {
        requestDownload(host_, *command);
    }
    // Follows the request, whose command names this file, and runs even when no command could be
    // built.
    removeTagList(paths_, std::move(listFile));
    redraw();
}

void CommandLoop::setAll() {
    tagAll(1);
}

void CommandLoop::resetAll() {
    tagAll(0);
}

void CommandLoop::tagAll(std::uint16_t tagValue) {
    // setTagFlag reads the value through a void pointer as std::uint16_t, so the parameter must
    // keep that type.
    list_.forEach(&setTagFlag, &tagValue);
    view_.drawPage();
}

}  // namespace qv
