// CachedPrompt: one prompt of a language file as the prompt cache keeps it.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "classlib/ItemStack.h"

namespace qv {

// The 8-byte header of a prompt record.
struct PromptRecordHeader {
    static constexpr std::size_t kSize = 8;

    std::uint16_t textLength = 0;
    std::uint16_t secondLength = 0;
    std::uint8_t normalColour = 0;
    std::uint8_t highlightColour = 0;

    // Reads the little-endian fields of the header bytes.
    static PromptRecordHeader parse(const std::array<std::uint8_t, kSize>& bytes);
    // Bytes of text and second part that follow the header.
    std::uint32_t bodyLength() const { return std::uint32_t{textLength} + secondLength; }
};

struct CachedPrompt {
    std::array<std::uint8_t, PromptRecordHeader::kSize> header{};
    std::uint16_t number = 0;
    // The converted text (see input/PromptText.h).
    std::string text;
    // The second part of the record, kept but never shown; empty when the
    // record has none.
    std::string secondPart;
};

// The cache of a PromptFile: a stack that owns its CachedPrompt items.
class PromptCache : public ItemStack {
  public:
    PromptCache() : ItemStack(1) {}
    // Destroys every cached prompt while this class's destroyItem is in force.
    ~PromptCache() override;

    void destroyItem(void* item) override;
    // The cached prompt of that number, or null.
    CachedPrompt* find(std::uint16_t number);
};

}  // namespace qv
