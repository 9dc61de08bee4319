#include "bbshost/doors/DropFile.h"

#include "dos/DosPath.h"
#include "dos/SmallTextFile.h"

namespace qv {

Result<DropFile> readDropFile(const std::string& path) {
    const Result<std::vector<std::string>> lines = readTextFileLines(existingFilePath(path));
    if (!lines) {
        return failure(lines.error());
    }
    return door32sys::parse(*lines, path);
}

TerminalKind terminalOf(Emulation emulation) {
    // The reader takes no other emulation than those of the table.
    return terminalKindOfEmulation(static_cast<int>(emulation)).value_or(kDefaultTerminalKind);
}

}  // namespace qv
