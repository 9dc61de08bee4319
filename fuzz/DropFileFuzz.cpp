// Any bytes as a DOOR32.SYS through the host's drop-file reader: no
// sanitizer report; either a drop file with every value in its range, which
// written out again reads back the same, or a message that names the file
// and a line of it, in printable text of a bounded length.
#include <cstdlib>
#include <string>

#include "bbshost/doors/DropFile.h"
#include "fuzz/FuzzBoard.h"

namespace {

// Longer than any message of the reader, shorter than a quoted 4 KB line.
constexpr std::size_t kLongestMessage = 256;

bool sameDropFile(const qv::DropFile& a, const qv::DropFile& b) {
    return a.commType == b.commType && a.commHandle == b.commHandle && a.baudRate == b.baudRate &&
           a.software == b.software && a.userRecord == b.userRecord && a.realName == b.realName &&
           a.handle == b.handle && a.securityLevel == b.securityLevel &&
           a.minutesLeft == b.minutesLeft && a.emulation == b.emulation && a.node == b.node;
}

bool inRange(const qv::DropFile& drop) {
    return static_cast<int>(drop.commType) <= 2 && static_cast<int>(drop.emulation) <= 4 &&
           drop.commHandle >= 0 && drop.baudRate >= 0 && drop.userRecord >= 0 &&
           drop.securityLevel >= 0 && drop.minutesLeft >= 0;
}

// "PATH:N: reason", N a line of the drop file, the reason printable.
bool namesFileAndLine(const std::string& message, const std::string& path) {
    if (message.size() > path.size() + kLongestMessage || message.rfind(path + ":", 0) != 0) {
        return false;
    }
    std::size_t at = path.size() + 1;
    int line = 0;
    while (at < message.size() && message[at] >= '0' && message[at] <= '9' && line < 100) {
        line = line * 10 + (message[at++] - '0');
    }
    if (line < 1 || line > 11 || message.compare(at, 2, ": ") != 0) {
        return false;
    }
    for (char c : message) {
        if (static_cast<unsigned char>(c) < 32 || c == 127) {
            return false;
        }
    }
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    qv::fuzz::FuzzBoard& board = qv::fuzz::FuzzBoard::get();
    board.write("DOOR32.SYS", std::string(reinterpret_cast<const char*>(data), size));
    const std::string path = board.path("DOOR32.SYS");
    const qv::Result<qv::DropFile> read = qv::readDropFile(path);
    if (!read) {
        if (!namesFileAndLine(read.error(), path)) {
            std::abort();
        }
        return 0;
    }
    if (!read.error().empty() || !inRange(*read)) {
        std::abort();
    }
    board.write("DOOR32.SYS", qv::door32sys::text(*read));
    const qv::Result<qv::DropFile> again = qv::readDropFile(path);
    if (!again || !sameDropFile(*again, *read)) {
        std::abort();
    }
    return 0;
}
