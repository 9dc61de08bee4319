// Any bytes from a caller's terminal through the host's key translator,
// with the hold running out wherever the input says: no sanitizer report;
// nothing is held after the last release; the module never gets more bytes
// than came; and every Esc [ it gets stands before one of the finals its
// decoder knows, unless it is what a release handed on as it came.
#include <cstdlib>
#include <string>
#include <string_view>

#include "bbshost/wire/KeySequenceTranslator.h"
#include "fuzz/FuzzInput.h"

namespace {

// True when each Esc [ in keys (but one at its very end) stands before
// A B C D H K R S.
bool onlyKnownForms(std::string_view keys) {
    for (std::size_t at = keys.find("\x1b["); at != std::string_view::npos;
         at = keys.find("\x1b[", at + 1)) {
        if (at + 2 < keys.size() &&
            std::string_view("ABCDHKRS").find(keys[at + 2]) == std::string_view::npos) {
            return false;
        }
    }
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    qv::fuzz::FuzzInput input(data, size);
    // Where the byte that follows is the marker, the hold runs out instead.
    const std::uint8_t marker = input.byte();
    qv::KeySequenceTranslator translator;
    std::size_t fed = 0;
    std::string keys;
    for (char ch : input.rest()) {
        const auto byte = static_cast<std::uint8_t>(ch);
        std::string piece;
        if (byte == marker) {
            translator.release(piece);
        } else {
            translator.feed(byte, piece);
            ++fed;
        }
        // A release may hand on an Esc [ and what came of its parameters.
        if (byte != marker && !onlyKnownForms(piece)) {
            std::abort();
        }
        keys += piece;
    }
    translator.release(keys);
    if (translator.holding() || keys.size() > fed) {
        std::abort();
    }
    return 0;
}
