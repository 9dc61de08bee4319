#include "host/local/BinaryStream.h"

namespace qv {

FilePosition filePositionOf(SeekFrom from) {
    switch (from) {
        case SeekFrom::kCurrent:
            return FilePosition::kCurrent;
        case SeekFrom::kEnd:
            return FilePosition::kEnd;
        case SeekFrom::kStart:
            break;
    }
    return FilePosition::kStart;
}

BinaryStream::BinaryStream(std::unique_ptr<DosFile> file) : file_(std::move(file)) {}

BinaryStream::~BinaryStream() {
    file_->close();
}

std::size_t BinaryStream::read(void* buffer, std::size_t size) {
    return file_->read(buffer, size);
}

std::size_t BinaryStream::write(const void* buffer, std::size_t size) {
    return file_->write(buffer, size);
}

bool BinaryStream::gets(std::string& line, std::size_t maxChars) {
    line.clear();
    while (line.size() < maxChars) {
        const int ch = file_->getByte();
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

bool BinaryStream::puts(std::string_view text) {
    return write(text.data(), text.size()) == text.size();
}

int BinaryStream::seek(std::int64_t offset, SeekFrom from) {
    return file_->seek(offset, filePositionOf(from));
}

std::int64_t BinaryStream::tell() {
    return file_->tell();
}

bool BinaryStream::eof() const {
    return file_->atEnd();
}

bool BinaryStream::error() const {
    return file_->failed();
}

int BinaryStream::close() {
    return file_->close();
}

}  // namespace qv
