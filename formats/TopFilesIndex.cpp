/*
 * Packs and unpacks fixed-size records of a download count, an area, a name and a description.
 * encode goes through encodeInto, which zeroes the record before storing, so putText adds neither
 * NUL nor padding; setArea rewrites the area alone in an existing record.
 */
#include "formats/TopFilesIndex.h"

#include <algorithm>
#include <cstring>

#include "formats/LittleEndian.h"

namespace qv::topfiles {

namespace {

void putText(std::uint8_t* field, std::string_view text, std::size_t maxChars) {
    const std::size_t length = std::min(text.size(), maxChars);
    // An empty view may hold a null pointer, which memcpy must not get even for a length of 0.
    if (length > 0) {
        std::memcpy(field, text.data(), length);
    }
}

// The text of a field of size bytes: up to its NUL within the first size - 1
// bytes, else those bytes.
std::string_view textOf(const std::uint8_t* field, std::size_t size) {
    const char* text = reinterpret_cast<const char*>(field);
    // Without a NUL, find returns the end of its range, and the text is size - 1 bytes long.
    return std::string_view(text, std::find(text, text + size - 1, '\0') - text);
}

}  // namespace

Fields decode(const std::uint8_t* record) {
    Fields fields;
    fields.downloads = readU16(record + kDownloads);
    // Area bytes FF FF come out as -1.
    fields.area = static_cast<std::int16_t>(readU16(record + kArea));
    fields.name = textOf(record + kName, kNameSize);
    fields.description = textOf(record + kDescription, kDescriptionSize);
    return fields;
}

Record encode(std::uint16_t downloads, std::uint16_t area, std::string_view name,
              std::string_view description) {
    Record record{};
    encodeInto(record.data(), downloads, area, name, description);
    return record;
}

void encodeInto(std::uint8_t* record, std::uint16_t downloads, std::uint16_t area,
                std::string_view name, std::string_view description) {
    std::memset(record, 0, kRecordSize);
    writeU16(record + kDownloads, downloads);
    setArea(record, area);
    putText(record + kName, name, kNameChars);
    putText(record + kDescription, description, kDescriptionChars);
}

// The view points into record itself, so it holds only while those bytes stay in place and
// unchanged.
std::string_view nameOf(const std::uint8_t* record) {
    return textOf(record + kName, kNameSize);
}

void setArea(std::uint8_t* record, std::uint16_t area) {
    writeU16(record + kArea, area);
}

}  // namespace qv::topfiles
