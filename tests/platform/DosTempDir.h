// Test fixtures for the DOS file-system stand-in: a scratch directory that
// the test makes and removes, and an environment variable set for one scope.
#pragma once

#include <fcntl.h>
#include <ftw.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <string_view>

namespace qv {

class DosTempDir {
  public:
    DosTempDir() {
        const char* base = std::getenv("TMPDIR");
        std::string pattern =
            std::string(base != nullptr && *base != '\0' ? base : "/tmp") + "/qvdos-XXXXXX";
        if (::mkdtemp(pattern.data()) == nullptr) {
            ADD_FAILURE() << "cannot make a scratch directory from " << pattern;
            return;
        }
        path_ = pattern;
    }
    ~DosTempDir() {
        if (!path_.empty()) {
            ::nftw(path_.c_str(), removeEntry, 16, FTW_DEPTH | FTW_PHYS);
        }
    }
    DosTempDir(const DosTempDir&) = delete;
    DosTempDir& operator=(const DosTempDir&) = delete;

    const std::string& path() const { return path_; }
    // The Linux path of a name below the directory ("a/b").
    std::string at(std::string_view relative) const { return path_ + "/" + std::string(relative); }

    void makeDir(std::string_view relative) const { ::mkdir(at(relative).c_str(), 0755); }
    void writeFile(std::string_view relative, std::string_view bytes) const {
        std::ofstream out(at(relative), std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), std::streamsize(bytes.size()));
    }
    // The bytes of a file, or none when it cannot be read.
    std::optional<std::string> readFile(std::string_view relative) const {
        std::ifstream in(at(relative), std::ios::binary);
        if (!in) {
            return std::nullopt;
        }
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    bool exists(std::string_view relative) const {
        struct stat st;
        return ::lstat(at(relative).c_str(), &st) == 0;
    }
    // Sets a file's modification time; true on success.
    bool setModified(std::string_view relative, time_t seconds) const {
        const struct timespec times[2] = {{0, UTIME_OMIT}, {seconds, 0}};
        return ::utimensat(AT_FDCWD, at(relative).c_str(), times, 0) == 0;
    }
    mode_t permissions(std::string_view relative) const {
        struct stat st;
        return ::stat(at(relative).c_str(), &st) == 0 ? (st.st_mode & 0777) : 0;
    }

  private:
    static int removeEntry(const char* path, const struct stat*, int type, struct FTW*) {
        if (type == FTW_DP) {
            ::chmod(path, 0700);
            return ::rmdir(path);
        }
        return ::unlink(path);
    }

    std::string path_;
};

// Sets (or, with none, unsets) an environment variable until the end of the
// scope, then puts back what was there.
class ScopedEnv {
  public:
    ScopedEnv(std::string name, std::optional<std::string> value) : name_(std::move(name)) {
        if (const char* old = std::getenv(name_.c_str())) {
            old_ = old;
        }
        apply(value);
    }
    ~ScopedEnv() { apply(old_); }
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

  private:
    void apply(const std::optional<std::string>& value) {
        if (value) {
            ::setenv(name_.c_str(), value->c_str(), 1);
        } else {
            ::unsetenv(name_.c_str());
        }
    }

    std::string name_;
    std::optional<std::string> old_;
};

}  // namespace qv
