// A board made for one test: a system directory (PROBOARD, a Linux path) and
// a drive C: (DOSDRIVE_C) holding the directories that CONFIG.PRO names as
// DOS paths. The directories exist on disk in lower case, so every lookup
// goes through the case-insensitive mapping.
#pragma once

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "formats/ConfigPro.h"
#include "localfiles/LocalFileServices.h"
#include "tests/support/ScopedEnv.h"
#include "tests/support/ScratchDirectory.h"
#include "utility/Qelutil.h"

namespace qv::test {

struct RunResult {
    int code = -1;
    std::string out;
    std::string err;
};

// The banner that every run writes to standard error first.
inline std::string banner() {
    return "\nQelUTIL v1.0r2: The Qel Maintenance Utility, for Quorvik and Vellumar\n" +
           std::string(16, ' ') + std::string(27, '\xC4') + "\n\n";
}

// A stream that fails, as on a bad sector, once it has handed out goodLines
// lines or goodBytes bytes.
class BadSectorStream : public Stream {
  public:
    BadSectorStream(std::unique_ptr<Stream> inner, std::size_t goodLines, std::size_t goodBytes)
        : inner_(std::move(inner)), goodLines_(goodLines), goodBytes_(goodBytes) {}

    std::size_t read(void* buffer, std::size_t size) override {
        const std::size_t got = inner_->read(buffer, std::min(size, goodBytes_));
        goodBytes_ -= got;
        failed_ = failed_ || got < size;
        return got;
    }
    std::size_t write(const void* buffer, std::size_t size) override {
        return inner_->write(buffer, size);
    }
    bool gets(std::string& line, std::size_t maxChars) override {
        if (goodLines_ == 0) {
            failed_ = true;
            line.clear();
            return false;
        }
        --goodLines_;
        return inner_->gets(line, maxChars);
    }
    bool puts(std::string_view text) override { return inner_->puts(text); }
    int seek(std::int64_t offset, SeekFrom from) override { return inner_->seek(offset, from); }
    std::int64_t tell() override { return inner_->tell(); }
    bool eof() const override { return inner_->eof(); }
    bool error() const override { return failed_ || inner_->error(); }
    int close() override { return inner_->close(); }

  private:
    std::unique_ptr<Stream> inner_;
    std::size_t goodLines_;
    std::size_t goodBytes_;
    bool failed_ = false;
};

// The local files, with the file of one name (the last part of its path,
// any case) a bad sector when it is opened for reading.
class BadSectorFiles : public LocalFileServices {
  public:
    BadSectorFiles(std::string name, std::size_t goodLines, std::size_t goodBytes)
        : name_(upper(std::move(name))), goodLines_(goodLines), goodBytes_(goodBytes) {}

    std::unique_ptr<Stream> open(const std::string& path, const std::string& mode) override {
        std::unique_ptr<Stream> stream = LocalFileServices::open(path, mode);
        const std::string last = upper(path.substr(path.find_last_of("\\/") + 1));
        if (!stream || last != name_ || mode.find_first_of("wa+") != std::string::npos) {
            return stream;
        }
        return std::make_unique<BadSectorStream>(std::move(stream), goodLines_, goodBytes_);
    }

  private:
    static std::string upper(std::string text) {
        for (char& c : text) {
            c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        }
        return text;
    }

    std::string name_;
    std::size_t goodLines_;
    std::size_t goodBytes_;
};

struct ConfigFields {
    std::string displayDirectory = "C:\\TXT\\";
    std::string userBaseDirectory = "C:\\USERS";
    std::string editor = "ED.EXE";
    std::string signatureDirectory = "C:\\SIG\\";
    std::size_t size = 2400;  // the host's file is longer than the block read
};

class Board {
  public:
    Board()
        : systemDirectory_(dir.file("pb")),
          proboard_("PROBOARD", systemDirectory_),
          driveC_("DOSDRIVE_C", dir.file("c")) {
        for (const char* sub : {"pb", "c", "c/txt", "c/users", "c/sig"}) {
            std::filesystem::create_directories(dir.file(sub));
        }
    }

    // Paths of files on disk, relative to the scratch directory.
    static std::string sys(const std::string& name) { return "pb/" + name; }
    static std::string txt(const std::string& name) { return "c/txt/" + name; }
    static std::string users(const std::string& name) { return "c/users/" + name; }
    static std::string sig(const std::string& name) { return "c/sig/" + name; }

    const std::string& systemDirectory() const { return systemDirectory_; }

    // A CONFIG.PRO whose bytes outside the four fields are a pattern, so that
    // any stray change shows.
    static std::vector<std::uint8_t> configBytes(const ConfigFields& fields) {
        std::vector<std::uint8_t> bytes(fields.size);
        for (std::size_t i = 0; i < bytes.size(); ++i) {
            bytes[i] = static_cast<std::uint8_t>(0x41 + i % 23);
        }
        putField(bytes, ConfigBlock::kDisplayFileDirectory, ConfigBlock::kDisplayFileDirectoryRoom,
                 fields.displayDirectory);
        putField(bytes, ConfigBlock::kUserBaseDirectory, ConfigBlock::kUserBaseDirectoryRoom,
                 fields.userBaseDirectory);
        putField(bytes, ConfigBlock::kEditor, ConfigBlock::kEditorRoom, fields.editor);
        putField(bytes, ConfigBlock::kSignatureDirectory, ConfigBlock::kSignatureDirectoryRoom,
                 fields.signatureDirectory);
        return bytes;
    }

    void writeConfig(const ConfigFields& fields = ConfigFields()) const {
        dir.write(sys("CONFIG.PRO"), configBytes(fields));
    }

    RunResult run(const std::vector<std::string>& args) const {
        LocalFileServices files;
        return run(args, files);
    }

    RunResult run(const std::vector<std::string>& args, FileServices& files) const {
        std::ostringstream out;
        std::ostringstream err;
        RunResult result;
        result.code = runQelutil(args, files, out, err);
        result.out = out.str();
        result.err = err.str();
        return result;
    }

    // The names in a directory of the scratch directory, sorted.
    std::vector<std::string> namesIn(const std::string& sub) const {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(dir.file(sub))) {
            names.push_back(entry.path().filename().string());
        }
        std::sort(names.begin(), names.end());
        return names;
    }

    ScratchDirectory dir;

  private:
    // A zero-padded text field of the given width, as far as the file goes.
    static void putField(std::vector<std::uint8_t>& bytes, std::size_t offset, std::size_t width,
                         const std::string& text) {
        for (std::size_t i = 0; i < width && offset + i < bytes.size(); ++i) {
            bytes[offset + i] = i < text.size() ? static_cast<std::uint8_t>(text[i]) : 0;
        }
    }

    std::string systemDirectory_;
    ScopedEnv proboard_;
    ScopedEnv driveC_;
};

}  // namespace qv::test
