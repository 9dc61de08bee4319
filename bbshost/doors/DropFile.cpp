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

TerminalKind terminalOf(Emulation emulation) {
    // The reader takes no other emulation than those of the table.
    return terminalKindOfEmulation(static_cast<int>(emulation)).value_or(TerminalKind::kAnsi);
}

}  // namespace qv
