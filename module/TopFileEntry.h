// TopFileEntry: one file of the board's list of most downloaded files, kept
// in the fixed fields of its 67-byte TOPFILES.IDX record, drawn as one line
// of the list view.
//
// Record layout (little-endian): downloads u16 at 0, area i16 at 2, name of
// 13 bytes at 4 (up to 12 characters and a NUL), description of 50 bytes at
// 17 (up to 49 characters and a NUL).
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

#include "classlib/ListItem.h"
#include "module/ModuleSettings.h"

namespace qv {

class TopFileEntry : public ListItem {
  public:
    static constexpr std::size_t kRecordSize = 67;
    static constexpr std::size_t kNameOffset = 4;
    static constexpr std::size_t kNameSize = 13;
    static constexpr std::size_t kDescriptionOffset = 17;
    static constexpr std::size_t kDescriptionSize = 50;
    using Record = std::array<std::uint8_t, kRecordSize>;

    // Copies the record's fields. A text field without a NUL is cut to one
    // byte less than its width, so that no text is ever read past its field;
    // trailing white space is removed from the description. The settings
    // give the characters and colours of the line and must outlive the entry.
    TopFileEntry(const Record& record, const ModuleSettings& settings);

    std::uint16_t toggle() override;
    // Name field, fill, tag mark, fill, description and filling (52
    // columns), "(" count " dls" ")": 79 columns for counts up to 999, the
    // rest of the row then cleared in colour 0; 80 for four digits, and for
    // five, whose extra column comes out of the filling.
    void draw(HostServices& host) override;
    // "[name        ]" in HighColor.
    void drawHighlighted(HostServices& host) override;
    // "[" and "]" in DelimColor around the name padded to 12 in NormColor.
    void drawPlain(HostServices& host) override;

    std::uint16_t downloads() const { return downloads_; }
    std::int16_t area() const { return area_; }
    std::string name() const { return std::string(name_.data()); }
    std::string description() const { return std::string(description_.data()); }

  private:
    void drawTagMark(HostServices& host) const;
    // Writes "(count dls)" and returns its width.
    std::size_t drawCount(HostServices& host, const std::string& count) const;

    const ModuleSettings& settings_;
    std::uint16_t downloads_;
    std::int16_t area_;
    std::array<char, kNameSize> name_{};
    std::array<char, kDescriptionSize> description_{};
};

// forEach callback of the set and reset commands: sets the entry's tagged
// flag to the std::uint16_t that tagValue points to.
void setTagFlag(void* entry, void* tagValue);

}  // namespace qv
