#include "bbshost/LineLog.h"

#include <cerrno>
#include <cstring>

namespace qv {

std::unique_ptr<LineLog> LineLog::open(const std::string& path, std::string& error) {
    // "e": close-on-exec, so that no program the host starts inherits it.
    std::FILE* file = std::fopen(path.c_str(), "ae");
    if (file == nullptr) {
        error = std::strerror(errno);
        return nullptr;
    }
    auto log = std::make_unique<LineLog>();
    log->file_.reset(file);
    return log;
}

void LineLog::write(std::string_view line) {
    if (!file_) {
        return;
    }
    std::fwrite(line.data(), 1, line.size(), file_.get());
    std::fputc('\n', file_.get());
    std::fflush(file_.get());
}

}  // namespace qv
