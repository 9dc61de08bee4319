// Any bytes from a terminal's keyboard through the key decoder, with the
// wait for a sequence's end running out wherever the input says: no
// sanitizer report, and nothing stays pending after the last expiry.
#include <cstdlib>

#include "fuzz/FuzzInput.h"
#include "terminal/TerminalKeyDecoder.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    qv::fuzz::FuzzInput input(data, size);
    const std::uint8_t flags = input.byte();
    // Where the byte that follows is the marker, the wait runs out instead.
    const std::uint8_t marker = input.byte();
    qv::TerminalKeyDecoder decoder((flags & 1) != 0 ? qv::GlyphEncoding::kUtf8
                                                    : qv::GlyphEncoding::kCp437);
    for (char ch : input.rest()) {
        const auto byte = static_cast<std::uint8_t>(ch);
        if (byte == marker) {
            decoder.expire();
        } else {
            decoder.feed(byte);
        }
        decoder.output().clear();
    }
    decoder.expire();
    if (decoder.pending()) {
        std::abort();
    }
    return 0;
}
