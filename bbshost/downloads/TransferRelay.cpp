#include "bbshost/downloads/TransferRelay.h"

#include <string_view>

#include "base/ControlBytes.h"

namespace qv {

namespace {

std::string_view bytesOf(const std::uint8_t* bytes, std::size_t size) {
    return std::string_view(reinterpret_cast<const char*>(bytes), size);
}

}  // namespace

void TelnetTransferRelay::fromProgram(const std::uint8_t* bytes, std::size_t size,
                                      std::string& toCaller) {
    wire_.encode(bytesOf(bytes, size), toCaller);
}

void TelnetTransferRelay::fromCaller(const std::uint8_t* bytes, std::size_t size,
                                     std::string& toProgram, std::string& toCaller) {
    wire_.decodeTransfer(bytesOf(bytes, size), toProgram, toCaller);
}

bool CancelWatch::feed(const std::uint8_t* bytes, std::size_t size) {
    for (std::size_t i = 0; i < size && !aborted_; ++i) {
        run_ = bytes[i] == control::kCancel ? run_ + 1 : 0;
        aborted_ = run_ >= kCancelsToAbort;
    }
    return aborted_;
}

}  // namespace qv
