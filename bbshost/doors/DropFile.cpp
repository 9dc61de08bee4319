#include "bbshost/doors/DropFile.h"

#include "platform/DosPath.h"
#include "platform/SmallTextFile.h"

namespace qv {

Result<DropFile> readDropFile(const std::string& path) {
    TextFileLines file = readTextFileLines(existingFilePath(path));
    if (!file.error.empty()) {
        return failure(file.error);
    }
    return door32sys::parse(file.lines, path);
}

DropTerminal terminalOf(Emulation emulation) {
    switch (emulation) {
        case Emulation::kAscii:
            return DropTerminal::kTty;
        case Emulation::kAvatar:
            return DropTerminal::kAvatar;
        case Emulation::kAnsi:
        case Emulation::kRip:
        case Emulation::kMaxGfx:
            break;
    }
    return DropTerminal::kAnsi;
}

}  // namespace qv
