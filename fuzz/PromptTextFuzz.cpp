// Any prompt text through the conversion: no sanitizer report, and the
// result never passes its limit.
#include <cstdlib>

#include "fuzz/FuzzInput.h"
#include "input/PromptText.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    qv::fuzz::FuzzInput input(data, size);
    const std::uint8_t normal = input.byte();
    const std::uint8_t highlight = input.byte();
    const std::string converted = qv::convertPrompt(input.rest(), normal, highlight);
    if (converted.size() > qv::kMaxConvertedPrompt) {
        std::abort();
    }
    return 0;
}
