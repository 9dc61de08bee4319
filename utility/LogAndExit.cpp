#include "utility/LogAndExit.h"

#include <cstdio>
#include <cstdlib>
#include <memory>

namespace qv {

void logAndExit(FileServices& files, const std::string& logPath, std::string_view message) {
    // The message is plain text: it is written as it stands, never as a format.
    if (std::unique_ptr<Stream> log = files.open(logPath, "at")) {
        log->write(message.data(), message.size());
        log->close();
    }
    std::fwrite(message.data(), 1, message.size(), stdout);
    std::fflush(stdout);
    std::exit(1);
}

}  // namespace qv
