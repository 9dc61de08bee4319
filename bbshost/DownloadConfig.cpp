#include "bbshost/DownloadConfig.h"

#include "platform/DosPath.h"

namespace qv {

std::optional<DownloadConfig> loadDownloadConfig(const HostOptions& options, std::string& error) {
    DownloadConfig config;
    config.receiverWaitMs = static_cast<int>(options.receiverWaitSeconds * 1000);
    for (const std::string& command : options.protocolCommands) {
        if (!config.protocols.set(command, error)) {
            error = "--protocol-command: " + error;
            return std::nullopt;
        }
    }
    std::string path = options.fileAreas;
    if (path.empty()) {
        std::optional<std::string> board =
            resolveDosPath(options.systemDirectory + "/FILE-AREAS", LastComponent::kMustExist);
        if (!board) {
            return config;
        }
        path = *board;
    }
    FileAreasResult read = readFileAreas(path);
    if (!read.areas) {
        error = read.error;
        return std::nullopt;
    }
    config.areas = std::move(read.areas);
    return config;
}

}  // namespace qv
