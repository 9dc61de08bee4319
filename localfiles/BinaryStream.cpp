/*
 * Hands reads and writes straight to the DosFile and ends lines at LF alone.
 */
#include "localfiles/BinaryStream.h"

namespace qv {

std::size_t BinaryStream::read(void* buffer, std::size_t size) {
    return file().read(buffer, size);
}

std::size_t BinaryStream::write(const void* buffer, std::size_t size) {
    return file().write(buffer, size);
}

bool BinaryStream::gets(std::string& line, std::size_t maxChars) {
    DosFile& bytes = file();
    // CR stops nothing, so "ab\r\n" keeps its four bytes; the LF itself comes through getByte().
    return readLine(
        line, maxChars,
        [this](std::string& text, std::size_t room) { return takeBuffered(text, room, "\n"); },
        [&bytes] { return bytes.getByte(); });
}

}  // namespace qv
