/*
 * Builds the menu log's detail for a file request by copying out its list file. A request without
 * a list file, or one whose list cannot be opened, gives an empty detail rather than an error.
 */
#include "bbshost/downloads/FileRequestLog.h"

#include "base/PrintableText.h"
#include "bbshost/downloads/DownloadCommand.h"

namespace qv {

namespace {
constexpr std::size_t kMaxLine = 1024;
}  // namespace

std::optional<std::string> listFileOf(const std::string& data) {
    const std::optional<DownloadCommand> command = parseDownloadCommand(data);
    return command ? command->listFilePath() : std::nullopt;
}

std::string FileRequestLog::recordedDetail(const std::string& data) {
    const std::optional<std::string> path = listFileOf(data);
    if (!path) {
        return std::string();
    }
    std::unique_ptr<Stream> list = files_.open(*path, "rt");
    if (!list) {
        return std::string();
    }
    std::string detail;
    std::string line;
    while (list->gets(line, kMaxLine)) {
        // The line end goes first, CR LF or LF alone, since printable would otherwise show it as
        // "?".
        while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) {
            line.pop_back();
        }
        detail += "  " + printable(line) + "\n";
    }
    return detail;
}

}  // namespace qv
