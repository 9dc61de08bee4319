#include "config/ReplacementFile.h"

#include <utility>

#include "config/FileRoutines.h"
#include "config/TextRoutines.h"

namespace qv {

namespace {

constexpr std::size_t kBufferSize = 256 * 1024;

// The last component of path, which lies in directory (as directoryOf gave
// it; ".\\" for a bare name, which is then no prefix of it).
std::string nameIn(const std::string& directory, const std::string& path) {
    if (path.compare(0, directory.size(), directory) == 0) {
        return path.substr(directory.size());
    }
    return path;
}

}  // namespace

bool isReadOnlyFile(FileServices& files, const std::string& path) {
    std::uint8_t attributes = 0;
    return files.getAttributes(path, attributes) == 0 && (attributes & dosattr::kReadOnly) != 0;
}

bool isDirectoryEntry(FileServices& files, const std::string& path) {
    std::uint8_t attributes = 0;
    return files.getAttributes(path, attributes) == 0 && (attributes & dosattr::kDirectory) != 0;
}

std::unique_ptr<ReplacementFile> ReplacementFile::create(FileServices& files,
                                                         const std::string& target,
                                                         const std::string& mode) {
    // No rename puts a file in the place of a directory: that is known now,
    // before any new file is made.
    if (isReadOnlyFile(files, target) || isDirectoryEntry(files, target)) {
        return nullptr;
    }
    const std::string directoryPath = directoryOf(target);
    std::unique_ptr<DirectoryHandle> directory = files.openDirectory(directoryPath);
    if (!directory) {
        return nullptr;
    }
    std::optional<std::string> temporaryPath = uniqueName(files, directoryPath);
    if (!temporaryPath) {
        return nullptr;
    }
    Names names{nameIn(directoryPath, target), nameIn(directoryPath, *temporaryPath),
                std::move(*temporaryPath)};
    // Armed before the file exists, so that a signal that ends the program
    // at any moment of the copy takes the copy with it.
    ExitRemoval removal(files, names.temporaryPath);
    // Made new: a name taken meanwhile, even by a link, fails the open.
    std::unique_ptr<Stream> stream = directory->open(names.temporary, mode + "x");
    if (!stream) {
        return nullptr;
    }
    return std::unique_ptr<ReplacementFile>(new ReplacementFile(
        std::move(directory), std::move(names), std::move(stream), std::move(removal)));
}

ReplacementFile::ReplacementFile(std::unique_ptr<DirectoryHandle> directory, Names names,
                                 std::unique_ptr<Stream> stream, ExitRemoval removal)
    : directory_(std::move(directory)),
      names_(std::move(names)),
      stream_(std::move(stream)),
      removal_(std::move(removal)) {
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
    // Held bytes go out first, which keeps the order of the file: with 200,000 held and 100,000
    // arriving, the sum passes 262,144, so the buffer is written and then holds just the new
    // 100,000.
    if (buffer_.size() + size > kBufferSize && !flush()) {
        return false;
    }
    // The buffer is empty here: a single held byte would have pushed the sum above the limit and
    // been flushed.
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
    // Closed before the rename and checked, so that an error reported only at the close still
    // keeps the old target.
    const bool closed = stream_->close() == 0;
    if (!written || !closed || directory_->rename(names_.temporary, names_.target) != 0) {
        discard();
        return false;
    }
    done_ = true;
    removal_ = ExitRemoval();
    return true;
}

void ReplacementFile::discard() {
    if (done_) {
        return;
    }
    // Set first, so that the destructor's own call finds nothing left to do.
    done_ = true;
    stream_->close();
    directory_->remove(names_.temporary);
    removal_ = ExitRemoval();
}

}  // namespace qv
