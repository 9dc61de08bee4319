#include "bbshost/downloads/FileRequestLog.h"

namespace qv {

namespace {
constexpr std::string_view kListPrefix = "/F=@";
constexpr std::string_view kProtocolOption = " /K=";
constexpr std::size_t kMaxLine = 1024;
}  // namespace

std::optional<std::string> listFileOf(const std::string& data) {
    if (data.compare(0, kListPrefix.size(), kListPrefix) != 0) {
        return std::nullopt;
    }
    const std::size_t end = data.rfind(kProtocolOption);
    if (end == std::string::npos || end < kListPrefix.size()) {
        return data.substr(kListPrefix.size());
    }
    return data.substr(kListPrefix.size(), end - kListPrefix.size());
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
        while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) {
            line.pop_back();
        }
        detail += "  " + line + "\n";
    }
    return detail;
}

}  // namespace qv
