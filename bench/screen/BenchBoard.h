// The bench's board: a system directory holding a TOPFILES.IDX of 100
// entries of made-up files (names, descriptions of many lengths, download
// counts from four digits down to two), in a scratch directory removed with
// the object.
#pragma once

#include <string>

namespace qv {

class BenchBoard {
  public:
    static constexpr int kEntries = 100;

    // Exits with a message when the directory cannot be made or written.
    BenchBoard();
    ~BenchBoard();
    BenchBoard(const BenchBoard&) = delete;
    BenchBoard& operator=(const BenchBoard&) = delete;

    const std::string& path() const { return path_; }

  private:
    std::string path_;
};

}  // namespace qv
