// What the host's downloads are configured with: the file areas (from
// --file-areas, else FILE-AREAS in the system directory when there is one)
// and the protocols (the built-in ones and --protocol-command).
#pragma once

#include <optional>
#include <string>

#include "bbshost/downloads/DownloadFunction.h"
#include "bbshost/downloads/FileAreas.h"
#include "bbshost/HostOptions.h"
#include "bbshost/downloads/TransferProtocols.h"

namespace qv {

struct DownloadConfig {
    std::optional<FileAreas> areas;  // none: no file areas, so no downloads
    TransferProtocols protocols;
    int receiverWaitMs = 0;  // --receiver-wait

    DownloadSetup setup() const {
        DownloadSetup setup{areas ? &*areas : nullptr, &protocols};
        setup.receiverWaitMs = receiverWaitMs;
        return setup;
    }
};

// None, with a message naming the file and the line in error, when a
// file-areas file is bad (or, given by --file-areas, missing).
std::optional<DownloadConfig> loadDownloadConfig(const HostOptions& options, std::string& error);

}  // namespace qv
