/*
 * Turns the parsed host options into a DownloadConfig: first the waits in milliseconds, then the
 * protocol commands in their order, then the file areas, ending at the first failure.
 */
#include "bbshost/DownloadConfig.h"

#include "dos/DosPath.h"

namespace qv {

Result<DownloadConfig> loadDownloadConfig(const HostOptions& options) {
    DownloadConfig config;
    config.receiverWaitMs = static_cast<int>(options.receiverWaitSeconds * 1000);
    config.writeLimitMs = static_cast<int>(options.writeTimeoutSeconds * 1000);
    for (const std::string& command : options.protocolCommands) {
        const Result<void> set = config.protocols.set(command);
        if (!set) {
            return failure("--protocol-command: " + set.error());
        }
    }
    std::string path = options.fileAreas;
    if (path.empty()) {
        std::optional<std::string> board =
            resolveDosPath(options.systemDirectory + "/FILE-AREAS", LastComponent::kMustExist);
        // Only the default file may be absent: areas then stays empty and the load still succeeds.
        // A path from the options goes to readFileAreas as given.
        if (!board) {
            return config;
        }
        path = *board;
    }
    Result<FileAreas> read = readFileAreas(path);
    if (!read) {
        return failure(read.error());
    }
    config.areas = *std::move(read);
    return config;
}

}  // namespace qv
