// PromptRecordWalker: the offsets of the prompt records of a language file,
// found while the file streams by in pieces of any size: the header is kept,
// each record header is gathered (also across two pieces) and the walk steps
// over the record's text and second part without holding them. So the file
// is read once, in fixed pieces, whatever its size.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

#include "formats/LanguageFile.h"

namespace qv {

class PromptRecordWalker {
  public:
    // Takes the next size bytes of the file (following those taken before)
    // and calls found(offset) for each record whose 8-byte header they
    // complete, in file order, as long as fewer records than the header's
    // count were found. The two lengths of a record are added in full, so
    // that a record of more than 32767 bytes is stepped over as the file
    // holds it.
    template <class Found>
    void take(const std::uint8_t* bytes, std::size_t size, Found found);

    // true once the whole file header (name, directory, count) was taken.
    bool headerComplete() const { return taken_ >= language::kFirstRecord; }
    // The prompt count of the header (0 before it is complete).
    std::uint16_t promptCount() const;
    // The language's own name from the header.
    std::string languageName() const;

  private:
    // Takes bytes into the file header; returns how many it took.
    std::size_t takeHeader(const std::uint8_t* bytes, std::size_t size);

    std::array<std::uint8_t, language::kFirstRecord> header_{};
    std::array<std::uint8_t, language::RecordHeader::kSize> record_{};
    std::uint64_t taken_ = 0;                      // bytes of the file taken so far
    std::uint64_t next_ = language::kFirstRecord;  // offset of the next record header
    std::size_t gathered_ = 0;                     // bytes of that header gathered
    std::uint32_t found_ = 0;
};

template <class Found>
void PromptRecordWalker::take(const std::uint8_t* bytes, std::size_t size, Found found) {
    const std::size_t inHeader = takeHeader(bytes, size);
    bytes += inHeader;
    size -= inHeader;
    const std::uint64_t start = taken_;
    const std::uint64_t end = taken_ + size;
    taken_ = end;
    const std::uint32_t count = promptCount();
    // next_ + gathered_ is the next byte wanted: it never lies before start.
    while (found_ < count && next_ + gathered_ < end) {
        const std::uint64_t wanted = next_ + gathered_;
        const std::size_t piece = static_cast<std::size_t>(
            std::min<std::uint64_t>(record_.size() - gathered_, end - wanted));
        const std::uint8_t* from = bytes + (wanted - start);
        std::copy(from, from + piece, record_.begin() + static_cast<std::ptrdiff_t>(gathered_));
        gathered_ += piece;
        if (gathered_ == record_.size()) {
            found(next_);
            ++found_;
            next_ += record_.size() + language::RecordHeader::parse(record_).bodyLength();
            gathered_ = 0;
        }
    }
}

}  // namespace qv
