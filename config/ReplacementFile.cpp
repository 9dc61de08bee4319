#include "config/ReplacementFile.h"

#include <utility>

#include "config/FileRoutines.h"
#include "config/TextRoutines.h"

namespace qv {

namespace {

constexpr std::size_t kBufferSize = 256 * 1024;

}  // namespace

bool isReadOnlyFile(FileServices& files, const std::string& path) {
    std::uint8_t attributes = 0;
    return files.getAttributes(path, attributes) == 0 && (attributes & attr::kReadOnly) != 0;
}

std::unique_ptr<ReplacementFile> ReplacementFile::create(FileServices& files,
                                                         const std::string& target,
                                                         const std::string& mode) {
    if (isReadOnlyFile(files, target)) {
        return nullptr;
    }
    std::optional<std::string> temporaryPath = uniqueName(files, directoryOf(target));
    if (!temporaryPath) {
        return nullptr;
    }
    std::unique_ptr<Stream> stream = files.open(*temporaryPath, mode);
    if (!stream) {
        return nullptr;
    }
    return std::unique_ptr<ReplacementFile>(
        new ReplacementFile(files, target, std::move(*temporaryPath), std::move(stream)));
}

ReplacementFile::ReplacementFile(FileServices& files, std::string target, std::string temporaryPath,
                                 std::unique_ptr<Stream> stream)
    : files_(files),
      target_(std::move(target)),
      temporaryPath_(std::move(temporaryPath)),
      stream_(std::move(stream)) {
    buffer_.reserve(kBufferSize);
}

ReplacementFile::~ReplacementFile() {
    discard();
}

bool ReplacementFile::write(const void* data, std::size_t size) {
    if (failed_ || done_) {
        return false;
    }
    const auto* bytes = static_cast<const std::uint8_t*>(data);
    if (buffer_.size() + size > kBufferSize && !flush()) {
        return false;
    }
    if (size >= kBufferSize) {
        failed_ = stream_->write(bytes, size) != size;
        return !failed_;
    }
    buffer_.insert(buffer_.end(), bytes, bytes + size);
    return true;
}

bool ReplacementFile::flush() {
    if (!buffer_.empty()) {
        failed_ = failed_ || stream_->write(buffer_.data(), buffer_.size()) != buffer_.size();
        buffer_.clear();
    }
    return !failed_;
}

bool ReplacementFile::commit() {
    if (done_) {
        return false;
    }
    const bool written = flush() && !stream_->error();
    const bool closed = stream_->close() == 0;
    if (!written || !closed || files_.rename(temporaryPath_, target_) != 0) {
        discard();
        return false;
    }
    done_ = true;
    return true;
}

void ReplacementFile::discard() {
    if (done_) {
        return;
    }
    done_ = true;
    stream_->close();
    files_.remove(temporaryPath_);
}

}  // namespace qv
