#include "config/SettingsFile.h"

#include "codepage/Utf8Text.h"
#include "config/SettingsLine.h"
#include "config/SettingsPass.h"
#include "config/SettingsValue.h"

namespace qv {

namespace {

// Characters that would break the line a value is written on, or end the
// text file at that point: line ends, NUL and the 1Ah end mark.
bool breaksLine(std::string_view text) {
    return text.find_first_of(std::string_view("\r\n\0\x1a", 4)) != std::string_view::npos;
}

std::string headerOf(std::string_view section) {
    std::string header = "[";
    header += section;
    header += ']';
    return header;
}

// The line that writeString puts in the file: key=value, or the key alone.
std::string keyLine(std::string_view key, std::optional<std::string_view> value) {
    std::string line(key);
    if (value) {
        line += '=';
        line += *value;
    }
    return line;
}

}  // namespace

SettingsFile::SettingsFile(FileServices& files, ValueTrim trim) : files_(files), trim_(trim) {}

int SettingsFile::readString(const std::string& path, std::string_view section,
                             std::string_view key, std::string& destination,
                             std::optional<std::string_view> defaultText) {
    if (defaultText) {
        destination.assign(defaultText->data(), defaultText->size());
    }
    std::unique_ptr<SettingsPass> pass = SettingsPass::forReading(files_, path);
    if (!pass) {
        return -1;
    }
    const bool sectionBound = !section.empty();
    std::optional<std::string> value;
    if (!sectionBound || pass->findSection(section)) {
        value = pass->findKey(key, sectionBound, trim_);
    }
    if (value) {
        // A value saved as UTF-8 by a Linux editor stands for its code page
        // 437 characters (TagChar=► is byte 10h).
        destination = cp437FromEditedText(*value);
    }
    const int closed = pass->finish();
    return value && closed == 0 ? 0 : -1;
}

int SettingsFile::readInt(const std::string& path, std::string_view section, std::string_view key,
                          std::int16_t& destination, std::int16_t defaultValue) {
    std::int32_t value = 0;
    const int status = readLong(path, section, key, value, defaultValue);
    // The low 16 bits of the 32-bit number.
    destination = static_cast<std::int16_t>(static_cast<std::uint16_t>(value));
    return status;
}

int SettingsFile::readLong(const std::string& path, std::string_view section, std::string_view key,
                           std::int32_t& destination, std::int32_t defaultValue) {
    destination = defaultValue;
    std::string text;
    if (readString(path, section, key, text) != 0) {
        return -1;
    }
    destination = leadingNumber(std::string_view(text).substr(0, kTypedValueChars));
    return 0;
}

int SettingsFile::readBool(const std::string& path, std::string_view section, std::string_view key,
                           std::uint8_t& destination, std::uint8_t defaultValue) {
    destination = defaultValue;
    std::string text;
    if (readString(path, section, key, text) != 0) {
        return -1;
    }
    std::optional<std::uint8_t> flag =
        flagValue(std::string_view(text).substr(0, kTypedValueChars));
    if (!flag) {
        return -1;
    }
    destination = *flag;
    return 0;
}

int SettingsFile::writeString(const std::string& path, std::string_view section,
                              std::string_view key, std::optional<std::string_view> value) {
    const std::string line = keyLine(key, value);
    // A line that could not be read back whole is refused: its tail would be
    // left behind as a stray line by the next update.
    if (key.empty() || breaksLine(section) || breaksLine(line) ||
        line.size() > kSettingsChunkSize - 1) {
        return -1;
    }
    std::unique_ptr<SettingsPass> pass = SettingsPass::forUpdate(files_, path);
    if (!pass) {
        return -1;
    }
    const bool sectionBound = !section.empty();
    if (sectionBound && !pass->findSection(section)) {
        pass->writeLine("");
        pass->writeLine(headerOf(section));
    }
    const bool found = pass->findKey(key, sectionBound, trim_).has_value();
    // Without a value a present key's line is dropped, an absent key is
    // written alone.
    if (value || !found) {
        pass->writeLine(line);
    }
    return pass->finish();
}

}  // namespace qv
