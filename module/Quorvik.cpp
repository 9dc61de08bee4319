/*
 * Starts the module, runs it and closes it down. Every start condition is checked before the
 * command loop exists: a key reader, a capable terminal, then a list with at least one entry. The
 * list, the settings and the status prompt live in runQuorvik and are handed to the loop, so the
 * loop ends before they are released.
 */
#include "module/Quorvik.h"

#include <memory>
#include <string>
#include <string_view>

#include "config/BbsPaths.h"
#include "module/CommandLoop.h"
#include "module/ModuleSettings.h"
#include "module/ScreenFrame.h"
#include "module/TopFileList.h"

namespace qv {

namespace {

constexpr std::string_view kNeedsAnsi = "\nQuorvik requires ANSI or AVATAR to run.\n\t";
constexpr std::string_view kNoIndex = "\nQuorvik cannot find the index. Inform the Sysop.\n\t";
constexpr std::string_view kCredit = "Quorvik top files tagger, a Velmorant module";
constexpr int kCreditRow = 24;

void reportMissingIndex(HostServices& host) {
    host.writeText(kNoIndex);
    host.writeLog("Quorvik: cannot find TOPFILES.IDX");
    host.writeLog("Quorvik: run 'QELUTIL TF' to create");
}

void reportCap(HostServices& host, const BbsPaths& paths) {
    host.writeLog("Quorvik: " + paths.systemPath("TOPFILES.IDX") + " holds more than " +
                  std::to_string(kMaxTopFiles) + " entries; only the first " +
                  std::to_string(kMaxTopFiles) + " are shown");
}

void showClosingLine(HostServices& host) {
    // Row 24 is emptied first because the credit covers only part of it. With 44 characters it
    // starts at column (80 - 44) / 2 = 18.
    host.moveCursor(1, kCreditRow);
    host.setColour(0);
    host.clearToEndOfLine();
    showFaded(host, kCredit, static_cast<int>((80 - kCredit.size()) / 2), kCreditRow);
}

}  // namespace

std::int16_t runQuorvik(HostServices& host, KeySourceFactory makeKeySource) {
    std::unique_ptr<KeySource> keys = makeKeySource != nullptr ? makeKeySource(host) : nullptr;
    if (!keys) {
        return 1;
    }
    if ((host.terminalFlags() & kTerminalAnsiOrAvatar) == 0) {
        host.writeText(kNeedsAnsi);
        return 1;
    }
    const BbsPaths paths(host.files(), host.systemDirectory());
    // The entries keep a reference to this object, so it must stay in place. The later assignment
    // changes its values, and entries already loaded then draw with the loaded settings.
    ModuleSettings settings;
    bool stoppedAtCap = false;
    std::unique_ptr<ItemList> list = loadTopFiles(paths, settings, &stoppedAtCap);
    if (stoppedAtCap) {
        reportCap(host, paths);
    }
    // An index without entries leaves nothing to show or request: it is
    // treated like a missing one.
    if (!list || list->count() == 0) {
        reportMissingIndex(host);
        return 1;
    }
    StatusPrompt status;
    settings = loadModuleSettings(host, paths, status);
    {
        CommandLoop loop(host, paths, *keys, *list, settings, status);
        loop.run();
    }
    list.reset();
    status.prompts.reset();
    showClosingLine(host);
    return 0;
}

}  // namespace qv
