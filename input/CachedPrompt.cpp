#include "input/CachedPrompt.h"

namespace qv {

PromptRecordHeader PromptRecordHeader::parse(const std::array<std::uint8_t, kSize>& bytes) {
    PromptRecordHeader header;
    header.textLength = static_cast<std::uint16_t>(bytes[0] | (bytes[1] << 8));
    header.secondLength = static_cast<std::uint16_t>(bytes[2] | (bytes[3] << 8));
    header.normalColour = bytes[4];
    header.highlightColour = bytes[5];
    return header;
}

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
    if (!firstThat(&hasNumber, &number)) {
        return nullptr;
    }
    return static_cast<CachedPrompt*>(item());
}

}  // namespace qv
