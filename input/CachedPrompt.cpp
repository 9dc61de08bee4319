#include "input/CachedPrompt.h"

#include "config/LittleEndian.h"

namespace qv {

PromptRecordHeader PromptRecordHeader::parse(const std::array<std::uint8_t, kSize>& bytes) {
    PromptRecordHeader header;
    header.textLength = readU16(bytes.data());
    header.secondLength = readU16(bytes.data() + 2);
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
