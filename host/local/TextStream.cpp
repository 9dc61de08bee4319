#include "host/local/TextStream.h"

#include <cstring>

#include "host/local/BinaryStream.h"

namespace qv {

TextStream::TextStream(std::unique_ptr<DosFile> file) : file_(std::move(file)) {}

TextStream::~TextStream() {
    file_->close();
}

int TextStream::readChar() {
    if (endOfText_) {
        return -1;
    }
    const int ch = file_->peekByte();
    if (ch == kEndOfText) {
        // The 1Ah stays unread, as DOS leaves it.
        endOfText_ = true;
        return -1;
    }
    if (ch < 0) {
        return -1;
    }
    file_->getByte();
    if (ch == '\r' && file_->peekByte() == '\n') {
        file_->getByte();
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
        if (file_->write(in + done, run) != run) {
            return done;
        }
        done += run;
        if (found != nullptr) {
            if (file_->write(kCrLf, 2) != 2) {
                return done;
            }
            ++done;
        }
    }
    return done;
}

bool TextStream::gets(std::string& line, std::size_t maxChars) {
    line.clear();
    while (line.size() < maxChars) {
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

bool TextStream::puts(std::string_view text) {
    return write(text.data(), text.size()) == text.size();
}

int TextStream::seek(std::int64_t offset, SeekFrom from) {
    const int result = file_->seek(offset, filePositionOf(from));
    if (result == 0) {
        endOfText_ = false;
    }
    return result;
}

std::int64_t TextStream::tell() {
    return file_->tell();
}

bool TextStream::eof() const {
    return endOfText_ || file_->atEnd();
}

bool TextStream::error() const {
    return file_->failed();
}

int TextStream::close() {
    return file_->close();
}

}  // namespace qv
