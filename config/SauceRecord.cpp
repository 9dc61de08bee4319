#include "config/SauceRecord.h"

#include <algorithm>
#include <cstring>

#include "formats/LittleEndian.h"

namespace qv {

namespace {

// Where the record keeps its number of comment lines.
constexpr std::size_t kCommentLinesAt = 104;

// The text field of width bytes at bytes, trailing spaces and NULs cut.
std::string textField(const std::uint8_t* bytes, std::size_t width) {
    std::string text(reinterpret_cast<const char*>(bytes), width);
    const std::size_t end = text.find_last_not_of(std::string(" \0", 2));
    text.resize(end == std::string::npos ? 0 : end + 1);
    return text;
}

bool startsWith(const std::uint8_t* bytes, const char* text) {
    return std::memcmp(bytes, text, std::strlen(text)) == 0;
}

void parseRecord(const std::uint8_t* r, SauceRecord& record) {
    record.title = textField(r + 7, 35);
    record.author = textField(r + 42, 20);
    record.group = textField(r + 62, 20);
    record.date = textField(r + 82, 8);
    record.fileSize = readU32(r + 90);
    record.dataType = r[94];
    record.fileType = r[95];
    for (std::size_t i = 0; i < 4; ++i) {
        record.typeInfo[i] = readU16(r + 96 + 2 * i);
    }
    record.flags = r[105];
    record.font = textField(r + 106, 22);
}

// The size of the comment block that ends where the record begins; 0 when
// the block is not there as the record's count of lines says.
std::size_t commentBlockSize(const std::uint8_t* tail, std::size_t recordAt, std::size_t lines) {
    const std::size_t blockSize = 5 + lines * kSauceCommentSize;
    if (lines == 0 || blockSize > recordAt || !startsWith(tail + recordAt - blockSize, "COMNT")) {
        return 0;
    }
    return blockSize;
}

// The comment lines of the block that ends where the record begins; none
// when the block is not there as the record's count says.
std::vector<std::string> parseComments(const std::uint8_t* tail, std::size_t recordAt,
                                       std::size_t lines) {
    const std::size_t blockSize = commentBlockSize(tail, recordAt, lines);
    if (blockSize == 0) {
        return {};
    }
    std::vector<std::string> comments;
    for (std::size_t line = 0; line < lines; ++line) {
        comments.push_back(textField(tail + recordAt - blockSize + 5 + line * kSauceCommentSize,
                                     kSauceCommentSize));
    }
    return comments;
}

bool endsInSauce(const std::uint8_t* bytes, std::size_t size) {
    return size >= kSauceRecordSize && startsWith(bytes + size - kSauceRecordSize, "SAUCE00");
}

}  // namespace

int SauceRecord::width() const {
    if (dataType == 1 || dataType == 6) {  // character, XBin
        return typeInfo[0];
    }
    if (dataType == 5) {  // binary text: the file type is half the width
        return fileType * 2;
    }
    return 0;
}

int SauceRecord::height() const {
    return dataType == 1 || dataType == 6 ? typeInfo[1] : 0;
}

std::size_t textBeforeSauce(const std::uint8_t* bytes, std::size_t size) {
    if (!endsInSauce(bytes, size)) {
        return size;
    }
    const std::size_t recordAt = size - kSauceRecordSize;
    std::size_t end =
        recordAt - commentBlockSize(bytes, recordAt, bytes[recordAt + kCommentLinesAt]);
    if (end > 0 && bytes[end - 1] == kSauceEndOfText) {
        --end;
    }
    return end;
}

bool parseSauce(const std::uint8_t* tail, std::size_t size, SauceRecord& record) {
    if (!endsInSauce(tail, size)) {
        return false;
    }
    const std::size_t recordAt = size - kSauceRecordSize;
    record = SauceRecord{};
    parseRecord(tail + recordAt, record);
    record.comments = parseComments(tail, recordAt, tail[recordAt + kCommentLinesAt]);
    return true;
}

namespace {

void appendField(std::vector<std::uint8_t>& bytes, const std::string& text, std::size_t width,
                 char pad) {
    std::string field = text.substr(0, width);
    field.resize(width, pad);
    bytes.insert(bytes.end(), field.begin(), field.end());
}

}  // namespace

std::vector<std::uint8_t> sauceBlock(const SauceRecord& record) {
    std::vector<std::uint8_t> bytes{kSauceEndOfText};
    const std::size_t lines = std::min<std::size_t>(record.comments.size(), 255);
    if (lines > 0) {
        appendField(bytes, "COMNT", 5, ' ');
        for (std::size_t line = 0; line < lines; ++line) {
            appendField(bytes, record.comments[line], kSauceCommentSize, ' ');
        }
    }
    appendField(bytes, "SAUCE00", 7, ' ');
    appendField(bytes, record.title, 35, ' ');
    appendField(bytes, record.author, 20, ' ');
    appendField(bytes, record.group, 20, ' ');
    appendField(bytes, record.date, 8, ' ');
    appendU32(bytes, record.fileSize);
    bytes.push_back(record.dataType);
    bytes.push_back(record.fileType);
    for (std::uint16_t info : record.typeInfo) {
        appendU16(bytes, info);
    }
    bytes.push_back(static_cast<std::uint8_t>(lines));
    bytes.push_back(record.flags);
    appendField(bytes, record.font, 22, '\0');
    return bytes;
}

SauceLookup readSauce(FileServices& files, const std::string& path, SauceRecord& record) {
    std::unique_ptr<Stream> file = files.open(path, "rb");
    if (!file || file->seek(0, SeekFrom::kEnd) != 0) {
        return SauceLookup::kUnreadable;
    }
    const std::int64_t size = file->tell();
    if (size < 0) {
        return SauceLookup::kUnreadable;
    }
    const auto tailSize = static_cast<std::size_t>(
        std::min<std::int64_t>(size, static_cast<std::int64_t>(kSauceMaxTail)));
    std::vector<std::uint8_t> tail(tailSize);
    if (file->seek(size - static_cast<std::int64_t>(tailSize), SeekFrom::kStart) != 0 ||
        file->read(tail.data(), tail.size()) != tail.size()) {
        return SauceLookup::kUnreadable;
    }
    return parseSauce(tail.data(), tail.size(), record) ? SauceLookup::kFound : SauceLookup::kNone;
}

}  // namespace qv
