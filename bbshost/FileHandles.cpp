#include "bbshost/FileHandles.h"

#include "base/PrintableText.h"

namespace qv {

namespace {

// "for reading", "for writing" or "for reading and writing", as C's fopen
// modes ask.
std::string purposeOf(const std::string& mode) {
    if (mode.find('+') != std::string::npos) {
        return "for reading and writing";
    }
    return mode.find_first_of("wa") != std::string::npos ? "for writing" : "for reading";
}

}  // namespace

void* FileHandles::open(const std::string& path, const std::string& mode) {
    std::unique_ptr<Stream> stream = files_.open(path, mode);
    if (!stream) {
        reportFailure(mode);
        return nullptr;
    }
    Stream* handle = stream.get();
    owned_.emplace(handle, std::move(stream));
    return handle;
}

void FileHandles::reportFailure(const std::string& mode) {
    // The module looks for files that a board may well not have; a file
    // that must be made is missed whatever the reason.
    const bool creates = mode.find_first_of("wa") != std::string::npos;
    if (failureLog_ == nullptr || (!creates && files_.lastFailureIsAbsence())) {
        return;
    }
    const std::string line =
        "file not opened " + purposeOf(mode) + ": " + printable(files_.lastFailure());
    if (reported_.insert(line).second) {
        failureLog_->write(line);
    }
}

Stream* FileHandles::stream(void* handle) const {
    auto found = owned_.find(static_cast<Stream*>(handle));
    return found != owned_.end() ? found->second.get() : nullptr;
}

int FileHandles::close(void* handle) {
    auto found = owned_.find(static_cast<Stream*>(handle));
    if (found == owned_.end()) {
        return -1;
    }
    const int result = found->second->close();
    owned_.erase(found);
    return result;
}

std::uint32_t FileHandles::addSearch(std::unique_ptr<DirectorySearch> search) {
    if (searches_.size() >= kMaxSearches) {
        searches_.erase(searches_.begin());
    }
    const std::uint32_t number = nextSearch_++;
    searches_.emplace(number, std::move(search));
    return number;
}

DirectorySearch* FileHandles::search(std::uint32_t number) const {
    auto found = searches_.find(number);
    return found != searches_.end() ? found->second.get() : nullptr;
}

}  // namespace qv
