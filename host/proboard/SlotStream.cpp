/*
 * Carries stream calls to the host's C file routines, which are looked up in the slot table at
 * each call. An unserved slot or a closed handle becomes a failure result, not a call through
 * null. Sizes and offsets are fitted to the 16-bit and 32-bit arguments of the slots. Failed
 * transfers are remembered in failed_; seek, tell and close report theirs by result alone.
 */
#include "host/proboard/SlotStream.h"

#include <algorithm>
#include <limits>
#include <vector>

namespace qv {

std::size_t SlotStream::read(void* buffer, std::size_t size) {
    auto fread = slots_.get<QvFread>(slot::kFread);
    auto* bytes = static_cast<std::uint8_t*>(buffer);
    std::size_t done = 0;
    while (handle_ != nullptr && fread != nullptr && done < size) {
        // The item size passed is 1, so the routine's count is in bytes; kChunk has to fit in 16
        // bits.
        const auto want = static_cast<std::uint16_t>(std::min(size - done, kChunk));
        const std::uint16_t got = fread(bytes + done, 1, want, handle_);
        done += got;
        if (got < want) {
            break;
        }
    }
    // A short read at end of file is normal. With no handle eof() is false, so a read of one or
    // more bytes then counts as failed.
    if (done < size && !eof()) {
        failed_ = true;
    }
    return done;
}

std::size_t SlotStream::write(const void* buffer, std::size_t size) {
    auto fwrite = slots_.get<QvFwrite>(slot::kFwrite);
    const auto* bytes = static_cast<const std::uint8_t*>(buffer);
    std::size_t done = 0;
    while (handle_ != nullptr && fwrite != nullptr && done < size) {
        const auto want = static_cast<std::uint16_t>(std::min(size - done, kChunk));
        const std::uint16_t put = fwrite(bytes + done, 1, want, handle_);
        done += put;
        if (put < want) {
            break;
        }
    }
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
    // One byte more for the NUL, within the signed 16-bit size: maxChars 80 gives 81, while 40000
    // gives 32767 and so at most 32766 characters.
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
    // The range is tested before the cast, which would otherwise turn a large offset into a
    // different position.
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
    // Cleared before the call, so that a second close returns 0 and does not hand the host a stale
    // handle, even when fclose failed.
    handle_ = nullptr;
    return fclose != nullptr && fclose(handle) == 0 ? 0 : -1;
}

}  // namespace qv
