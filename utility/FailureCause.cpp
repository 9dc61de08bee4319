#include "utility/FailureCause.h"

#include "config/ReplacementFile.h"

namespace qv {

void writeCause(std::ostream& stream, const std::string& cause) {
    if (!cause.empty()) {
        stream << "  " << cause << '\n';
    }
}

int fatal(std::ostream& stream, const char* message, const std::string& cause) {
    stream << message;
    writeCause(stream, cause);
    return 1;
}

std::string replacementFailure(const BbsPaths& paths, const std::string& target) {
    FileServices& files = paths.files();
    // The refusal of a read-only target opens nothing, so the binding has no
    // reason for it.
    if (isReadOnlyFile(files, target)) {
        return files.nativePath(target) + ": the file is read-only";
    }
    const std::string reason = files.lastFailure();
    return reason.empty() ? files.nativePath(target) + ": cannot be created" : reason;
}

}  // namespace qv
