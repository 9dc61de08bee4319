#include "bbshost/FileHandles.h"

namespace qv {

void* FileHandles::open(const std::string& path, const std::string& mode) {
    std::unique_ptr<Stream> stream = files_.open(path, mode);
    if (!stream) {
        return nullptr;
    }
    Stream* handle = stream.get();
    owned_.emplace(handle, std::move(stream));
    return handle;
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
