// What the host's downloads are configured with: the file areas (from
// --file-areas, else FILE-AREAS in the system directory when there is one)
// and the protocols (the built-in ones and --protocol-command).
#pragma once

#include <optional>
#include <string>

#include "base/Result.h"
#include "bbshost/HostOptions.h"
#include "bbshost/downloads/DownloadFunction.h"
#include "bbshost/downloads/FileAreas.h"
#include "bbshost/downloads/TransferProtocols.h"

namespace qv {

struct DownloadConfig {
    std::optional<FileAreas> areas;  // none: no file areas, so no downloads
    TransferProtocols protocols;
    int receiverWaitMs = 0;  // --receiver-wait
    int writeLimitMs = 0;    // --write-timeout

    DownloadSetup setup() const {
        DownloadSetup setup{areas ? &*areas : nullptr, &protocols};
        setup.receiverWaitMs = receiverWaitMs;
        setup.writeLimitMs = writeLimitMs;
        return setup;
    }
};

// Fails with a message naming the file and the line when a file-areas file
// is bad (or, given by --file-areas, missing), or naming the option that is
// bad.
Result<DownloadConfig> loadDownloadConfig(const HostOptions& options);

}  // namespace qv
