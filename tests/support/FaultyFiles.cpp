/*
 * Wraps the local file services so that one chosen write, close or rename fails with a chosen
 * errno. Writable streams and opened directories get wrappers that ask the same FaultyFiles object
 * before such an operation, so one count runs across all files. That object must outlive its
 * wrappers, which hold a reference to it. Written bytes wait in memory until a read, seek, tell or
 * close, so a failing close can still lose data whose write succeeded.
 */
#include "tests/support/FaultyFiles.h"

#include <string_view>
#include <vector>

namespace qv {

namespace {

class FaultyStream : public Stream {
  public:
    FaultyStream(FaultyFiles& files, std::unique_ptr<Stream> inner)
        : files_(files), inner_(std::move(inner)) {}

    std::size_t read(void* buffer, std::size_t size) override {
        // Waiting bytes go out first, so that the read starts from the right position.
        return sendPending() ? inner_->read(buffer, size) : 0;
    }
    std::size_t write(const void* buffer, std::size_t size) override {
        // A write after close fails without being counted. failed_ is never reset, so error()
        // stays true.
        if (closed_ || !files_.proceed()) {
            failed_ = true;
            return 0;
        }
        const auto* bytes = static_cast<const char*>(buffer);
        pending_.insert(pending_.end(), bytes, bytes + size);
        return size;
    }
    bool gets(std::string& line, std::size_t maxChars) override {
        return sendPending() && inner_->gets(line, maxChars);
    }
    bool puts(std::string_view text) override {
        return write(text.data(), text.size()) == text.size();
    }
    int seek(std::int64_t offset, SeekFrom from) override {
        return sendPending() ? inner_->seek(offset, from) : -1;
    }
    std::int64_t tell() override { return sendPending() ? inner_->tell() : -1; }
    bool eof() const override { return inner_->eof(); }
    bool error() const override { return failed_ || inner_->error(); }
    int close() override {
        if (closed_) {
            return 0;
        }
        // Set before the count, so a failed close is final too and a second call returns 0.
        closed_ = true;
        if (!files_.proceed()) {
            pending_.clear();
            inner_->close();
            return -1;
        }
        const bool sent = sendPending();
        return inner_->close() == 0 && sent ? 0 : -1;
    }

  private:
    bool sendPending() {
        const bool sent = inner_->write(pending_.data(), pending_.size()) == pending_.size();
        // Cleared even after a short write, so no byte is sent twice.
        pending_.clear();
        return sent;
    }

    FaultyFiles& files_;
    std::unique_ptr<Stream> inner_;
    std::vector<char> pending_;
    bool failed_ = false;
    bool closed_ = false;
};

class FaultyDirectory : public DirectoryHandle {
  public:
    FaultyDirectory(FaultyFiles& files, std::unique_ptr<DirectoryHandle> inner)
        : files_(files), inner_(std::move(inner)) {}

    std::unique_ptr<Stream> open(const std::string& name, const std::string& mode) override {
        return files_.faulty(inner_->open(name, mode), mode);
    }
    int remove(const std::string& name) override { return inner_->remove(name); }
    int rename(const std::string& from, const std::string& to) override {
        return files_.proceed() ? inner_->rename(from, to) : -1;
    }

  private:
    FaultyFiles& files_;
    std::unique_ptr<DirectoryHandle> inner_;
};

}  // namespace

bool FaultyFiles::proceed() {
    // Only the operation that brings the counter to failAt_ fails. From 0 with failAt_ 3, the
    // third fails and the fourth passes again.
    if (++operations_ == failAt_) {
        errno = error_;
        return false;
    }
    return true;
}

std::unique_ptr<Stream> FaultyFiles::faulty(std::unique_ptr<Stream> stream,
                                            const std::string& mode) {
    // A failed open stays null, and a mode such as "rb" that cannot write is not wrapped; "r+b"
    // is.
    if (!stream || mode.find_first_of("wa+") == std::string::npos) {
        return stream;
    }
    return std::make_unique<FaultyStream>(*this, std::move(stream));
}

std::unique_ptr<Stream> FaultyFiles::open(const std::string& path, const std::string& mode) {
    return faulty(LocalFileServices::open(path, mode), mode);
}

int FaultyFiles::rename(const std::string& from, const std::string& to) {
    return proceed() ? LocalFileServices::rename(from, to) : -1;
}

std::unique_ptr<DirectoryHandle> FaultyFiles::openDirectory(const std::string& path) {
    std::unique_ptr<DirectoryHandle> inner = LocalFileServices::openDirectory(path);
    if (!inner) {
        return nullptr;
    }
    return std::make_unique<FaultyDirectory>(*this, std::move(inner));
}

}  // namespace qv
