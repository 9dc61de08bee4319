#include "localfiles/TextStream.h"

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

// The bytes that reading in text mode does not pass on as they stand: the
// line end first, as it bounds the search for the others.
constexpr char kTextStops[] = {'\n', '\r', TextStream::kEndOfText};

}  // namespace

// A CR LF that follows the run in the buffer is taken with it as the LF it
// reads as, which ends the line without another search of the buffer.
std::size_t TextStream::takeTextRun(std::string& line, std::size_t room) {
    if (endOfText_) {
        return 0;
    }
    const std::size_t run =
        takeBuffered(line, room, std::string_view(kTextStops, sizeof kTextStops));
    std::size_t available = 0;
    const std::uint8_t* next = file().buffered(available);
    if (run < room && available >= 2 && next[0] == '\r' && next[1] == '\n') {
        line.push_back('\n');
        file().consume(2);
        return run + 1;
    }
    return run;
}

bool TextStream::gets(std::string& line, std::size_t maxChars) {
    return readLine(
        line, maxChars,
        [this](std::string& text, std::size_t room) { return takeTextRun(text, room); },
        [this] { return readChar(); });
}

int TextStream::seek(std::int64_t offset, SeekFrom from) {
    const int result = DosFileStream::seek(offset, from);
    if (result == 0) {
        endOfText_ = false;
    }
    return result;
}

bool TextStream::eof() const {
    return endOfText_ || DosFileStream::eof();
}

}  // namespace qv
