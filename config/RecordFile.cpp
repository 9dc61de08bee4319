// copyFile and the fixed-size record routines of FileRoutines.h.
#include <array>
#include <limits>
#include <string>
#include <string_view>

#include "config/FileRoutines.h"

namespace qv {

namespace {

constexpr std::size_t kCopyBlockSize = 1024;

// Size of an open stream, or -1; leaves the position at the end.
std::int64_t streamSize(Stream& stream) {
    if (stream.seek(0, SeekFrom::kEnd) != 0) {
        return -1;
    }
    return stream.tell();
}

// Offset of record number (from 1), or -1 when it lies outside the 32-bit
// offsets of the file format.
std::int64_t recordOffset(std::int32_t number, std::uint16_t recordSize) {
    const std::int64_t offset = (static_cast<std::int64_t>(number) - 1) * recordSize;
    if (offset < 0 || offset > std::numeric_limits<std::int32_t>::max()) {
        return -1;
    }
    return offset;
}

bool copyBlocks(Stream& from, Stream& to) {
    std::array<std::uint8_t, kCopyBlockSize> block;
    for (;;) {
        const std::size_t got = from.read(block.data(), block.size());
        if (got > 0 && to.write(block.data(), got) != got) {
            return false;
        }
        if (got < block.size()) {
            return !from.error();
        }
    }
}

// The path as DOS compares names: ASCII letters in upper case, "/" as "\",
// a run of separators as one, no separator at the end.
std::string dosComparable(std::string_view path) {
    std::string folded;
    for (char c : path) {
        if (c == '/' || c == '\\') {
            if (folded.empty() || folded.back() != '\\') {
                folded += '\\';
            }
        } else {
            folded += c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
        }
    }
    if (folded.size() > 1 && folded.back() == '\\') {
        folded.pop_back();
    }
    return folded;
}

}  // namespace

int copyFile(FileServices& files, const std::string& destination, const std::string& source) {
    // Opening the destination first would empty the source, whichever of its
    // DOS spellings names it.
    if (dosComparable(destination) == dosComparable(source)) {
        return -1;
    }
    std::unique_ptr<Stream> from = files.open(source, "rb");
    if (!from) {
        return -1;
    }
    std::unique_ptr<Stream> to = files.open(destination, "wb");
    if (!to) {
        return -1;
    }
    const bool copied = copyBlocks(*from, *to);
    from->close();
    const bool closed = to->close() == 0;
    return copied && closed ? 0 : -1;
}

std::int32_t recordCount(FileServices& files, const std::string& path, std::uint16_t recordSize) {
    if (recordSize == 0) {
        return -1;
    }
    std::unique_ptr<Stream> stream = files.open(path, "rb");
    if (!stream) {
        return -1;
    }
    const std::int64_t size = streamSize(*stream);
    stream->close();
    if (size < 0) {
        return -1;
    }
    const std::int64_t count = size / recordSize;
    return count > std::numeric_limits<std::int32_t>::max()
               ? std::numeric_limits<std::int32_t>::max()
               : static_cast<std::int32_t>(count);
}

int readRecord(FileServices& files, const std::string& path, std::int32_t number,
               std::uint8_t* buffer, std::uint16_t recordSize) {
    const std::int64_t offset = recordOffset(number, recordSize);
    if (offset < 0) {
        return -1;
    }
    std::unique_ptr<Stream> stream = files.open(path, "rb");
    if (!stream) {
        return -1;
    }
    if (stream->seek(offset, SeekFrom::kStart) != 0) {
        return -1;
    }
    const bool complete = stream->read(buffer, recordSize) == recordSize;
    stream->close();
    return complete ? 0 : -1;
}

int writeRecord(FileServices& files, const std::string& path, std::int32_t number,
                const std::uint8_t* buffer, std::uint16_t recordSize) {
    std::unique_ptr<Stream> stream = files.open(path, "r+b");
    if (!stream) {
        return -1;
    }
    // The record goes to its own offset, past the end too (the gap reads as
    // zeros); only an offset that cannot be reached sends it to the end.
    const std::int64_t offset = recordOffset(number, recordSize);
    if (offset < 0 || stream->seek(offset, SeekFrom::kStart) != 0) {
        if (stream->seek(0, SeekFrom::kEnd) != 0) {
            return -1;
        }
    }
    const bool complete = stream->write(buffer, recordSize) == recordSize;
    const bool closed = stream->close() == 0;
    return complete && closed ? 0 : -1;
}

}  // namespace qv
