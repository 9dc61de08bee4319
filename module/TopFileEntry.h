// TopFileEntry: one file of the board's list of most downloaded files, kept
// in the fixed fields of its TOPFILES.IDX record (formats/TopFilesIndex.h),
// drawn as one line of the list view.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

#include "classlib/ListItem.h"
#include "formats/TopFilesIndex.h"
#include "module/ModuleSettings.h"

namespace qv {

class TopFileEntry : public ListItem {
  public:
    using Record = topfiles::Record;

    // Copies the record's fields as topfiles::decode gives them; trailing
    // white space is removed from the description. The settings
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
    TopFileEntry(const topfiles::Fields& fields, const ModuleSettings& settings);

    void drawTagMark(HostServices& host) const;
    // Writes "(count dls)" and returns its width.
    std::size_t drawCount(HostServices& host, const std::string& count) const;

    const ModuleSettings& settings_;
    std::uint16_t downloads_;
    std::int16_t area_;
    std::array<char, topfiles::kNameSize> name_{};
    std::array<char, topfiles::kDescriptionSize> description_{};
};

// forEach callback of the set and reset commands: sets the entry's tagged
// flag to the std::uint16_t that tagValue points to.
void setTagFlag(void* entry, void* tagValue);

}  // namespace qv
