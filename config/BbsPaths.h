// The BBS system directory and the fields of the host's CONFIG.PRO that the
// system uses. Paths are returned as whole strings: a long Linux path is
// never cut.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "base/Result.h"
#include "formats/ConfigPro.h"
#include "host/FileServices.h"

namespace qv {

class BbsPaths {
  public:
    // The line that says what to do when PROBOARD is not set.
    static constexpr const char* kNoSystemDirectory =
        "PROBOARD is not set: set it to the BBS system directory";

    // systemDirectory: PROBOARD (console, qelutil) or the host's text
    // (extension); none when it is not known, and then no system file opens.
    BbsPaths(FileServices& files, std::optional<std::string> systemDirectory);

    FileServices& files() const { return files_; }
    const std::optional<std::string>& systemDirectory() const { return systemDirectory_; }

    // The system directory, a backslash and the name ("%s\%s"); empty when
    // the system directory is not known (no file opens under an empty path).
    std::string systemPath(std::string_view fileName) const;
    // systemPath(name) opened in mode, or null (always null when the system
    // directory is not known).
    std::unique_ptr<Stream> openSystemFile(std::string_view fileName,
                                           const std::string& mode) const;
    // CONFIG.PRO's first 2000 bytes; or, when it is missing, unreadable or
    // shorter than 2000 bytes, why, in one line for the sysop: PROBOARD not
    // set, the reason of the failed open, the file's path and that it cannot
    // be read, or its path and size.
    Result<ConfigBlock> readConfigBlock() const;
    // Why the open of path that just failed did so: the binding's reason;
    // else PROBOARD not set for the empty path of a system file, or path
    // as the file system names it.
    std::string openFailure(const std::string& path) const;
    // Writes the block over the first 2000 bytes of CONFIG.PRO, in place;
    // 0, or -1 when the file cannot be opened, is shorter than the block
    // (it is then left as it was) or the write or the close fails.
    int writeConfigBlock(const ConfigBlock& block) const;
    // The user-base directory of CONFIG.PRO, a backslash and the name; none
    // when CONFIG.PRO cannot be read.
    std::optional<std::string> userBasePath(std::string_view fileName) const;
    // userBasePath(name) opened in mode, or null.
    std::unique_ptr<Stream> openUserBaseFile(std::string_view fileName,
                                             const std::string& mode) const;
    // Copies userBasePath(name) to the same path with the extension ".BAK";
    // 0 or -1.
    int backupUserBaseFile(std::string_view fileName) const;

  private:
    FileServices& files_;
    std::optional<std::string> systemDirectory_;
};

}  // namespace qv
