#include "utility/FailureCause.h"

#include <cerrno>
#include <cstring>

#include "codepage/Utf8Text.h"
#include "config/ReplacementFile.h"

namespace qv {

std::string causeLine(const std::string& cause) {
    // The utility's texts are code page 437; a Linux path in the cause is
    // UTF-8, which the code page form keeps when it can.
    return cause.empty() ? std::string() : "  " + cp437FromEditedText(cause) + '\n';
}

void writeCause(std::ostream& stream, const std::string& cause) {
    stream << causeLine(cause);
}

Failure modeFailure(const std::string& message, const std::string& cause) {
    return failure(message + causeLine(cause));
}

int exitCodeOf(const Result<void>& result, std::ostream& stream) {
    if (result) {
        return 0;
    }
    stream << result.error();
    return 1;
}

std::string replacementFailure(const BbsPaths& paths, const std::string& target) {
    FileServices& files = paths.files();
    // The refusal of a read-only target opens nothing, so the binding has no
    // reason for it.
    if (isReadOnlyFile(files, target)) {
        return files.nativePath(target) + ": the file is read-only";
    }
    if (isDirectoryEntry(files, target)) {
        return files.nativePath(target) + ": " + std::strerror(EISDIR);
    }
    const std::string reason = files.lastFailure();
    return reason.empty() ? files.nativePath(target) + ": cannot be created" : reason;
}

}  // namespace qv
