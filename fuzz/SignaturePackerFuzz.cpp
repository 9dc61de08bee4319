// Any signature base and user index through the pack: no sanitizer report,
// and the base never grows.
#include <cstdlib>
#include <sstream>

#include "fuzz/FuzzBoard.h"
#include "fuzz/FuzzInput.h"
#include "utility/SignaturePacker.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    qv::fuzz::FuzzInput input(data, size);
    qv::fuzz::FuzzBoard& board = qv::fuzz::FuzzBoard::get();
    static const bool configured = (board.writeConfig(), true);
    static_cast<void>(configured);
    const std::string base = input.part();
    board.write("VELLUMAR.SDB", base);
    board.write("USERSIDX.BBS", input.rest());
    std::ostringstream out;
    static_cast<void>(qv::packSignatures(board.paths(), out));
    if (board.read("VELLUMAR.SDB").size() > base.size()) {
        std::abort();
    }
    return 0;
}
