/*
 * Forwards position, state and close calls to the one DosFile the stream owns, and builds puts()
 * on the write() of the derived class.
 */
#include "localfiles/DosFileStream.h"

namespace qv {

namespace {

// The byte layer's name for a seek origin.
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

}  // namespace

DosFileStream::DosFileStream(std::unique_ptr<DosFile> file) : file_(std::move(file)) {}

DosFileStream::~DosFileStream() {
    // The result is dropped, so a caller who must know whether closing worked calls close()
    // beforehand.
    file_->close();
}

bool DosFileStream::puts(std::string_view text) {
    // A short write counts as failure, though part of the text may be out.
    return write(text.data(), text.size()) == text.size();
}

int DosFileStream::seek(std::int64_t offset, SeekFrom from) {
    return file_->seek(offset, filePositionOf(from));
}

std::int64_t DosFileStream::tell() {
    return file_->tell();
}

bool DosFileStream::eof() const {
    return file_->atEnd();
}

bool DosFileStream::error() const {
    return file_->failed();
}

int DosFileStream::close() {
    return file_->close();
}

}  // namespace qv
