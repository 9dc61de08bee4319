/*
 * Works on a host file by fetching the matching routine from the slot table at each call. read and
 * write share one loop that splits a request into pieces, and a total below the requested size is
 * their sign of failure. read and gets ask eof() before they record one, so reaching the end of
 * the file does not set failed_. close() clears handle_, and from then on each operation takes its
 * null-handle path without calling the host.
 */
#include "bindings/proboard/SlotStream.h"

#include <algorithm>
#include <limits>
#include <vector>

namespace qv {

namespace {

// Moves size bytes with fread or fwrite in calls of at most chunk bytes;
// how many moved.
template <class Routine, class Byte>
std::size_t inChunks(Routine routine, void* handle, Byte* bytes, std::size_t size,
                     std::size_t chunk) {
    std::size_t done = 0;
    while (handle != nullptr && routine != nullptr && done < size) {
        // With a chunk of 32767, a size of 70000 goes out as 32767, 32767 and 4466. The cast loses
        // nothing as long as chunk fits in 16 bits.
        const auto want = static_cast<std::uint16_t>(std::min(size - done, chunk));
        const std::uint16_t moved = routine(bytes + done, 1, want, handle);
        done += moved;
        if (moved < want) {
            break;
        }
    }
    return done;
}

}  // namespace

std::size_t SlotStream::read(void* buffer, std::size_t size) {
    const std::size_t done = inChunks(slots_.get<QvFread>(slot::kFread), handle_,
                                      static_cast<std::uint8_t*>(buffer), size, kChunk);
    // With a null handle eof() gives false, so a read of one or more bytes after close() counts as
    // failed.
    if (done < size && !eof()) {
        failed_ = true;
    }
    return done;
}

std::size_t SlotStream::write(const void* buffer, std::size_t size) {
    const std::size_t done = inChunks(slots_.get<QvFwrite>(slot::kFwrite), handle_,
                                      static_cast<const std::uint8_t*>(buffer), size, kChunk);
    if (done < size) {
        failed_ = true;
    }
    return done;
}

bool SlotStream::gets(std::string& line, std::size_t maxChars) {
    auto fgets = slots_.get<QvFgets>(slot::kFgets);
    line.clear();
    if (handle_ == nullptr || fgets == nullptr || maxChars == 0) {
        return false;
    }
    // One byte more for the NUL: maxChars 80 gives 81. The cap keeps the size within the signed
    // 16-bit count that fgets takes.
    const std::size_t size =
        std::min(maxChars + 1, static_cast<std::size_t>(std::numeric_limits<std::int16_t>::max()));
    std::vector<char> buffer(size, '\0');
    if (fgets(buffer.data(), static_cast<std::int16_t>(size), handle_) == nullptr) {
        if (!eof()) {
            failed_ = true;
        }
        return false;
    }
    line.assign(buffer.data());
    return true;
}

bool SlotStream::puts(std::string_view text) {
    auto fputs = slots_.get<QvFputs>(slot::kFputs);
    // fputs ends at a NUL: text is written up to its first one.
    const std::string terminated(text.substr(0, text.find('\0')));
    if (handle_ == nullptr || fputs == nullptr || fputs(terminated.c_str(), handle_) < 0) {
        failed_ = true;
        return false;
    }
    return true;
}

int SlotStream::seek(std::int64_t offset, SeekFrom from) {
    auto fseek = slots_.get<QvFseek>(slot::kFseek);
    // An offset such as 2147483648 is refused, since the cast below would change it. failed_ stays
    // as it was.
    if (handle_ == nullptr || fseek == nullptr ||
        offset < std::numeric_limits<std::int32_t>::min() ||
        offset > std::numeric_limits<std::int32_t>::max()) {
        return -1;
    }
    const std::int16_t whence = from == SeekFrom::kStart     ? slot::kSeekSet
                                : from == SeekFrom::kCurrent ? slot::kSeekCur
                                                             : slot::kSeekEnd;
    return fseek(handle_, static_cast<std::int32_t>(offset), whence) == 0 ? 0 : -1;
}

std::int64_t SlotStream::tell() {
    auto ftell = slots_.get<QvFtell>(slot::kFtell);
    if (handle_ == nullptr || ftell == nullptr) {
        return -1;
    }
    return ftell(handle_);
}

bool SlotStream::eof() const {
    auto feof = slots_.get<QvFeof>(slot::kFeof);
    return handle_ != nullptr && feof != nullptr && feof(handle_) != 0;
}

int SlotStream::close() {
    if (handle_ == nullptr) {
        return 0;
    }
    auto fclose = slots_.get<QvFclose>(slot::kFclose);
    void* handle = handle_;
    // Cleared before fclose, so that the destructor's close() after an explicit one gives 0
    // instead of releasing the handle twice.
    handle_ = nullptr;
    return fclose != nullptr && fclose(handle) == 0 ? 0 : -1;
}

}  // namespace qv
