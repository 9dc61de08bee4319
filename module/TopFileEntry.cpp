#include "module/TopFileEntry.h"

#include <algorithm>
#include <string_view>

#include "config/TextRoutines.h"

namespace qv {

namespace {

constexpr std::size_t kNameColumns = 12;
constexpr std::size_t kDescriptionColumns = 52;
constexpr std::size_t kScreenColumns = 80;

// Copies a decoded text field, which is shorter than its width, and its NUL.
template <std::size_t N>
void copyField(std::string_view text, std::array<char, N>& field) {
    std::copy(text.begin(), text.end(), field.begin());
    field[text.size()] = '\0';
}

std::string paddedName(const std::string& name) {
    std::string padded = name;
    if (padded.size() < kNameColumns) {
        padded.append(kNameColumns - padded.size(), ' ');
    }
    return padded;
}

// The fill and tag characters are the sysop's data: drawn as glyphs.
void writeRepeated(HostServices& host, std::uint8_t ch, std::size_t times) {
    host.writeData(std::string(times, static_cast<char>(ch)));
}

}  // namespace

TopFileEntry::TopFileEntry(const Record& record, const ModuleSettings& settings)
    : TopFileEntry(topfiles::decode(record.data()), settings) {}

TopFileEntry::TopFileEntry(const topfiles::Fields& fields, const ModuleSettings& settings)
    : ListItem(1), settings_(settings), downloads_(fields.downloads), area_(fields.area) {
    copyField(fields.name, name_);
    copyField(fields.description, description_);
    trimRight(description_.data());
}

std::uint16_t TopFileEntry::toggle() {
    tagged_ = tagged_ == 0 ? 1 : 0;
    return tagged_;
}

void TopFileEntry::drawHighlighted(HostServices& host) {
    host.setColour(settings_.highColor);
    host.writeChar('[');
    host.writeData(paddedName(name()));
    host.writeChar(']');
}

void TopFileEntry::drawPlain(HostServices& host) {
    host.setColour(settings_.delimColor);
    host.writeChar('[');
    host.setColour(settings_.normColor);
    host.writeData(paddedName(name()));
    host.setColour(settings_.delimColor);
    host.writeChar(']');
}

void TopFileEntry::drawTagMark(HostServices& host) const {
    if (tagged_ != 0) {
        host.setColour(settings_.tagColor);
        writeRepeated(host, settings_.tagChar, 2);
        host.setColour(settings_.fillColor);
    } else {
        writeRepeated(host, settings_.fillChar, 2);
    }
}

namespace {

// The download count as "%3u": never cut, so it may be wider than three.
std::string countText(std::uint16_t downloads) {
    std::string count = std::to_string(downloads);
    if (count.size() < 3) {
        count.insert(0, 3 - count.size(), ' ');
    }
    return count;
}

}  // namespace

std::size_t TopFileEntry::drawCount(HostServices& host, const std::string& count) const {
    host.setColour(settings_.delimColor);
    host.writeChar('(');
    host.setColour(settings_.numColor);
    host.writeText(count);
    host.setColour(settings_.dlsColor);
    host.writeText(" dls");
    host.setColour(settings_.delimColor);
    host.writeChar(')');
    return count.size() + 6;
}

void TopFileEntry::draw(HostServices& host) {
    const std::string count = countText(downloads_);
    // A count of five digits would take the line to 81 columns and onto the
    // next row; its extra column comes out of the filling instead (a stored
    // description has at most 49 characters, so there always is filling).
    const std::size_t countColumns = count.size() + 6;
    const std::size_t overflow = 14 + 4 + kDescriptionColumns + countColumns > kScreenColumns
                                     ? 14 + 4 + kDescriptionColumns + countColumns - kScreenColumns
                                     : 0;
    drawPlain(host);
    host.setColour(settings_.fillColor);
    writeRepeated(host, settings_.fillChar, 1);
    drawTagMark(host);
    writeRepeated(host, settings_.fillChar, 1);
    const std::string text = description();
    host.setColour(settings_.descColor);
    host.writeData(std::string_view(text).substr(0, 53));
    host.setColour(settings_.fillColor);
    const std::size_t filled = std::min(text.size(), kDescriptionColumns) + overflow;
    if (text.size() < 53 && filled < kDescriptionColumns) {
        writeRepeated(host, settings_.fillChar, kDescriptionColumns - filled);
    }
    const std::size_t width = 14 + 4 + kDescriptionColumns - overflow + drawCount(host, count);
    // A line with a four-digit count reaches column 80; a shorter line drawn
    // over it would leave the old last column behind.
    if (width < kScreenColumns) {
        host.setColour(0);
        host.clearToEndOfLine();
    }
}

void setTagFlag(void* entry, void* tagValue) {
    static_cast<ListItem*>(entry)->setTagged(*static_cast<std::uint16_t*>(tagValue));
}

}  // namespace qv
