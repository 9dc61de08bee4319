/*
 * Looks up and frees the prompts that the stack holds as untyped pointers.
 */
#include "input/CachedPrompt.h"

namespace qv {

PromptCache::~PromptCache() {
    while (removeFirst()) {
    }
}

void PromptCache::destroyItem(void* item) {
    delete static_cast<CachedPrompt*>(item);
}

namespace {

std::uint16_t hasNumber(void* item, void* number) {
    return static_cast<CachedPrompt*>(item)->number == *static_cast<std::uint16_t*>(number) ? 1 : 0;
}

}  // namespace

CachedPrompt* PromptCache::find(std::uint16_t number) {
    // The search runs first because item() then gives the match; number is passed by address,
    // valid for this call.
    if (!firstThat(&hasNumber, &number)) {
        return nullptr;
    }
    return static_cast<CachedPrompt*>(item());
}

}  // namespace qv
