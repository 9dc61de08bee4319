// Any display file through the ANSI and AVATAR interpreter: no sanitizer
// report, and fed byte by byte it draws the same screen as fed at once.
#include <cstdlib>
#include <cstring>

#include "console/TerminalInterpreter.h"

namespace {

const qv::WindowRect kWholeScreen{0, 0, 80, 25};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // Screens made once and reset by a copy: making one blanks 64 KB byte by
    // byte, which would cost more than most inputs.
    static const qv::PcScreen fresh;
    static qv::PcScreen whole;
    static qv::PcScreen single;
    whole = fresh;
    single = fresh;
    {
        qv::TerminalInterpreter interpreter(whole, kWholeScreen, 0);
        interpreter.feed(data, size);
    }
    {
        qv::TerminalInterpreter interpreter(single, kWholeScreen, 0);
        for (std::size_t i = 0; i < size; ++i) {
            interpreter.feed(data[i]);
        }
    }
    if (std::memcmp(whole.visibleCells(), single.visibleCells(), 80 * 25 * 2) != 0) {
        std::abort();
    }
    return 0;
}
