/*
 * Hands reads and writes straight to the DOS file, with no line-end translation, and reads the
 * rest of a file through a mapping where possible, falling back to the base class's way where not.
 */
#include "host/local/BinaryStream.h"

namespace qv {

std::size_t BinaryStream::read(void* buffer, std::size_t size) {
    return file().read(buffer, size);
}

std::size_t BinaryStream::write(const void* buffer, std::size_t size) {
    return file().write(buffer, size);
}

bool BinaryStream::gets(std::string& line, std::size_t maxChars) {
    DosFile& bytes = file();
    // LF is the sole stop character passed, so a CR or a 1Ah byte stays in the line as data.
    return readLine(
        line, maxChars,
        [this](std::string& text, std::size_t room) { return takeBuffered(text, room, "\n"); },
        [&bytes] { return bytes.getByte(); });
}

bool BinaryStream::readToEnd(std::size_t unit, PieceSink& sink) {
    const MappedReadResult result = file().readRestMapped(
        unit, 1,
        [&sink](std::size_t, const std::uint8_t* bytes, std::size_t size) { sink.take(bytes, size); });
    // Only kNotMapped takes the fallback; any other result but kRead is returned as false without
    // a second attempt.
    if (result == MappedReadResult::kNotMapped) {
        return Stream::readToEnd(unit, sink);
    }
    return result == MappedReadResult::kRead;
}

bool BinaryStream::readToEndInParts(std::size_t unit, std::size_t parts, PartSink& sink) {
    const MappedReadResult result = file().readRestMapped(
        unit, parts, [&sink](std::size_t part, const std::uint8_t* bytes, std::size_t size) {
            sink.take(part, bytes, size);
        });
    if (result == MappedReadResult::kNotMapped) {
        return Stream::readToEndInParts(unit, parts, sink);
    }
    return result == MappedReadResult::kRead;
}

}  // namespace qv
