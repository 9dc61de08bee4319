// Test fixtures of the config tests: a FileServices over the local one whose
// clock, environment and failures a test sets, and the scratch directory its
// files go in.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>

#include "localfiles/LocalFileServices.h"
#include "tests/support/ScratchDirectory.h"

namespace qv::testing {

// A stream that fails its writes once a budget of bytes is spent, or fails
// its close.
class FailingStream : public Stream {
  public:
    FailingStream(std::unique_ptr<Stream> inner, std::size_t writeBudget, bool failClose)
        : inner_(std::move(inner)), budget_(writeBudget), failClose_(failClose) {}

    std::size_t read(void* buffer, std::size_t size) override { return inner_->read(buffer, size); }
    std::size_t write(const void* buffer, std::size_t size) override {
        const std::size_t allowed = size < budget_ ? size : budget_;
        budget_ -= allowed;
        return inner_->write(buffer, allowed);
    }
    bool gets(std::string& line, std::size_t maxChars) override {
        return inner_->gets(line, maxChars);
    }
    bool puts(std::string_view text) override {
        return write(text.data(), text.size()) == text.size();
    }
    int seek(std::int64_t offset, SeekFrom from) override { return inner_->seek(offset, from); }
    std::int64_t tell() override { return inner_->tell(); }
    bool eof() const override { return inner_->eof(); }
    bool error() const override { return inner_->error(); }
    int close() override {
        const int result = inner_->close();
        return failClose_ ? -1 : result;
    }

  private:
    std::unique_ptr<Stream> inner_;
    std::size_t budget_;
    bool failClose_;
};

// A read stream whose reads fail, as on a bad sector, after a number of
// lines.
class BadSectorStream : public FailingStream {
  public:
    BadSectorStream(std::unique_ptr<Stream> inner, int goodLines)
        : FailingStream(std::move(inner), SIZE_MAX, false), goodLines_(goodLines) {}

    bool gets(std::string& line, std::size_t maxChars) override {
        if (goodLines_-- <= 0) {
            failed_ = true;
            line.clear();
            return false;
        }
        return FailingStream::gets(line, maxChars);
    }
    bool error() const override { return failed_ || FailingStream::error(); }

  private:
    int goodLines_;
    bool failed_ = false;
};

// LocalFileServices with a settable clock and environment, and failures on
// request: writes to streams opened for writing stop after writeBudget bytes,
// their close fails, renames or removes fail, a path cannot be opened (what an
// unreadable file does to a test run as root), reads fail part way.
class TestFiles : public LocalFileServices {
  public:
    std::optional<std::uint32_t> clock;
    std::map<std::string, std::optional<std::string>> environment;
    std::size_t writeBudget = SIZE_MAX;
    bool failWriteClose = false;
    bool failRename = false;
    bool failRemove = false;
    std::set<std::string> unreadable;        // paths that open for nothing
    std::optional<int> readFailsAfterLines;  // reading streams fail after this many lines

    std::unique_ptr<Stream> open(const std::string& path, const std::string& mode) override {
        if (unreadable.count(path) != 0) {
            return nullptr;
        }
        std::unique_ptr<Stream> stream = LocalFileServices::open(path, mode);
        const bool writes = mode.find_first_of("wa+") != std::string::npos;
        if (stream && !writes && readFailsAfterLines) {
            return std::make_unique<BadSectorStream>(std::move(stream), *readFailsAfterLines);
        }
        if (!stream || !writes || (writeBudget == SIZE_MAX && !failWriteClose)) {
            return stream;
        }
        return std::make_unique<FailingStream>(std::move(stream), writeBudget, failWriteClose);
    }
    // Joined paths, so that the failures above reach a replacement too.
    std::unique_ptr<DirectoryHandle> openDirectory(const std::string& path) override {
        return std::make_unique<JoinedDirectory>(*this, path);
    }
    int rename(const std::string& from, const std::string& to) override {
        return failRename ? -1 : LocalFileServices::rename(from, to);
    }
    int remove(const std::string& path) override {
        return failRemove ? -1 : LocalFileServices::remove(path);
    }
    std::optional<std::string> getEnv(const std::string& name) override {
        auto found = environment.find(name);
        return found != environment.end() ? found->second : LocalFileServices::getEnv(name);
    }
    std::uint32_t time() override { return clock ? *clock : LocalFileServices::time(); }
};

}  // namespace qv::testing
