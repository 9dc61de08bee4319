/*
 * Keeps the file header while the file streams by and reads the prompt count and language name out
 * of it.
 */
#include "utility/PromptRecordWalker.h"

#include <algorithm>

#include "formats/LittleEndian.h"

namespace qv {

// Copies only what the header still lacks; the returned count lets take() begin the records within
// the same piece.
std::size_t PromptRecordWalker::takeHeader(const std::uint8_t* bytes, std::size_t size) {
    if (taken_ >= header_.size()) {
        return 0;
    }
    const std::size_t piece = std::min<std::size_t>(size, header_.size() - taken_);
    std::copy(bytes, bytes + piece, header_.begin() + static_cast<std::ptrdiff_t>(taken_));
    taken_ += piece;
    return piece;
}

std::uint16_t PromptRecordWalker::promptCount() const {
    return headerComplete() ? readU16(header_.data() + language::kPromptCount) : 0;
}

std::string PromptRecordWalker::languageName() const {
    return language::headerText(header_.data(), language::kHeaderSize, language::kName,
                                language::kHeaderSize);
}

}  // namespace qv
