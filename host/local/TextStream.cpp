/*
 * Translates between the LF line ends of the caller and the CR LF of the file. Reading goes
 * through readChar, which looks at a byte before taking it; gets adds a faster path for plain
 * bytes. A 1Ah sets endOfText_, which stops reading until a successful seek clears it.
 */
#include "host/local/TextStream.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace qv {

int TextStream::readChar() {
    if (endOfText_) {
        return -1;
    }
    const int ch = file().peekByte();
    if (ch == kEndOfText) {
        // The 1Ah stays unread, as DOS leaves it.
        endOfText_ = true;
        return -1;
    }
    if (ch < 0) {
        return -1;
    }
    file().getByte();
    // The CR is already taken, so the LF is peeked at: a lone CR is returned and the byte after it
    // stays for the next call.
    if (ch == '\r' && file().peekByte() == '\n') {
        file().getByte();
        return '\n';
    }
    return ch;
}

std::size_t TextStream::read(void* buffer, std::size_t size) {
    auto* out = static_cast<char*>(buffer);
    std::size_t done = 0;
    while (done < size) {
        const int ch = readChar();
        if (ch < 0) {
            break;
        }
        out[done++] = char(ch);
    }
    return done;
}

// The result counts the caller's bytes, not those on disk: "a\nb" puts four bytes in the file and
// returns 3.
std::size_t TextStream::write(const void* buffer, std::size_t size) {
    const auto* in = static_cast<const char*>(buffer);
    static constexpr char kCrLf[] = {'\r', '\n'};
    std::size_t done = 0;
    while (done < size) {
        const void* found = std::memchr(in + done, '\n', size - done);
        const std::size_t run = found == nullptr
                                    ? size - done
                                    : std::size_t(static_cast<const char*>(found) - in) - done;
        if (file().write(in + done, run) != run) {
            return done;
        }
        done += run;
        if (found != nullptr) {
            if (file().write(kCrLf, 2) != 2) {
                return done;
            }
            ++done;
        }
    }
    return done;
}

namespace {

// Bytes that reading in text mode does not pass on as they stand.
bool isPlainTextByte(std::uint8_t byte) {
    return byte != '\r' && byte != '\n' && byte != TextStream::kEndOfText;
}

}  // namespace

// What readLine over readChar gives; runs of plain bytes already in the
// file's buffer are taken in one piece, the other bytes one at a time.
bool TextStream::gets(std::string& line, std::size_t maxChars) {
    line.clear();
    while (line.size() < maxChars) {
        std::size_t available = 0;
        const std::uint8_t* bytes = file().buffered(available);
        // After a 1Ah the limit is 0, so buffered bytes behind it are not taken and readChar ends
        // the line. Otherwise each pass adds at least one byte or leaves the loop.
        const std::size_t limit = endOfText_ ? 0 : std::min(available, maxChars - line.size());
        std::size_t run = 0;
        while (run < limit && isPlainTextByte(bytes[run])) {
            ++run;
        }
        if (run > 0) {
            line.append(reinterpret_cast<const char*>(bytes), run);
            file().consume(run);
            continue;
        }
        const int ch = readChar();
        if (ch < 0) {
            break;
        }
        line.push_back(char(ch));
        if (ch == '\n') {
            break;
        }
    }
    return !line.empty();
}

int TextStream::seek(std::int64_t offset, SeekFrom from) {
    const int result = DosFileStream::seek(offset, from);
    // A failed seek keeps the end mark.
    if (result == 0) {
        endOfText_ = false;
    }
    return result;
}

bool TextStream::eof() const {
    return endOfText_ || DosFileStream::eof();
}

}  // namespace qv
