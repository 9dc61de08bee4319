// Any TOPFILES.ASC and FILESIDX.PB through TF: no sanitizer report, and the
// index it writes holds whole records only.
#include <cstdlib>
#include <sstream>
#include <string>

#include "formats/TopFilesIndex.h"
#include "fuzz/FuzzBoard.h"
#include "fuzz/FuzzInput.h"
#include "utility/TopFilesIndexer.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    qv::fuzz::FuzzInput input(data, size);
    qv::fuzz::FuzzBoard& board = qv::fuzz::FuzzBoard::get();
    board.write("TOPFILES.ASC", input.part());
    board.write("FILESIDX.PB", input.rest());
    board.remove("TOPFILES.IDX");
    std::ostringstream out;
    std::ostringstream err;
    static_cast<void>(qv::indexTopFiles(board.paths(), board.directory(), std::string(), out, err));
    if (board.read("TOPFILES.IDX").size() % qv::topfiles::kRecordSize != 0) {
        std::abort();
    }
    return 0;
}
