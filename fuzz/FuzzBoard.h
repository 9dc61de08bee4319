// The system directory of one fuzzing process: a fresh directory (in
// /dev/shm when there is one, so that files cost no disk), removed at exit,
// into which a target writes the files of one input.
#pragma once

#include <string>
#include <string_view>

#include "config/BbsPaths.h"
#include "localfiles/LocalFileServices.h"

namespace qv::fuzz {

class FuzzBoard {
  public:
    // The board of this process, made on first use.
    static FuzzBoard& get();

    const std::string& directory() const { return directory_; }
    // directory() + "/" + name.
    std::string path(std::string_view name) const;
    // Makes name hold exactly bytes.
    void write(std::string_view name, std::string_view bytes) const;
    // The content of name; empty when it cannot be read.
    std::string read(std::string_view name) const;
    // Removes name when it exists.
    void remove(std::string_view name) const;
    // A CONFIG.PRO block whose user-base and signature directories are this
    // board.
    void writeConfig() const;

    LocalFileServices& files() { return files_; }
    const BbsPaths& paths() const { return paths_; }

  private:
    FuzzBoard();
    ~FuzzBoard();

    std::string directory_;
    LocalFileServices files_;
    BbsPaths paths_;
};

}  // namespace qv::fuzz
