// CachedPrompt: one prompt of a language file as the prompt cache keeps it.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "classlib/ItemStack.h"
#include "formats/LanguageFile.h"

namespace qv {

struct CachedPrompt {
    language::RecordHeader::Bytes header{};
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
