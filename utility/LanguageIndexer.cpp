#include "utility/LanguageIndexer.h"

#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "utility/ChunkedRead.h"
#include "config/LittleEndian.h"
#include "config/ReplacementFile.h"

namespace qv {

namespace {

constexpr std::size_t kHeaderSize = 813;
constexpr std::size_t kFirstRecord = kHeaderSize + 2;
constexpr std::size_t kRecordHeaderSize = 8;
constexpr std::size_t kReadChunk = 64 * 1024;

// The whole content of the stream; false on a read error.
bool readAll(Stream& stream, std::vector<std::uint8_t>& bytes) {
    return readInChunks(stream, kReadChunk, [&bytes](const std::uint8_t* chunk, std::size_t size) {
        bytes.insert(bytes.end(), chunk, chunk + size);
    });
}

// The language's own name: the text at offset 0 of the header.
std::string languageName(const std::vector<std::uint8_t>& bytes) {
    const std::string_view header(reinterpret_cast<const char*>(bytes.data()), kHeaderSize);
    return std::string(header.substr(0, header.find('\0')));
}

// Writes one entry per record whose header lies in the file, at most count.
// The two lengths are added in full, so that a record of more than 32767
// bytes is stepped over as the file holds it.
void writeEntries(const std::vector<std::uint8_t>& bytes, std::uint16_t count,
                  ReplacementFile& index) {
    std::uint64_t offset = kFirstRecord;
    for (std::uint32_t written = 0; written < count && offset + kRecordHeaderSize <= bytes.size();
         ++written) {
        std::uint8_t entry[4];
        writeU32(entry, static_cast<std::uint32_t>(offset));
        index.write(entry, sizeof entry);
        const std::uint8_t* record = bytes.data() + offset;
        offset += kRecordHeaderSize + readU16(record) + readU16(record + 2);
    }
}

}  // namespace

void indexLanguage(const BbsPaths& paths, const std::string& language, std::ostream& out,
                   std::ostream& err) {
    const std::string languagePath = paths.systemPath(language + ".PBL");
    const std::string indexPath = paths.systemPath(language + ".PLI");
    std::unique_ptr<Stream> languageFile = paths.files().open(languagePath, "rb");
    if (!languageFile) {
        err << "\nCould not open '" << languagePath << "'\n";
        return;
    }
    std::unique_ptr<ReplacementFile> index = ReplacementFile::create(paths.files(), indexPath);
    if (!index) {
        err << "\nCould not create '" << indexPath << "' index";
        return;
    }
    std::vector<std::uint8_t> bytes;
    if (!readAll(*languageFile, bytes)) {
        err << "\nCould not read '" << languagePath << "'\n";
        return;
    }
    languageFile->close();
    if (bytes.size() < kFirstRecord) {
        err << "\nThe header of '" << languagePath << "' is incomplete.\n";
        return;
    }
    out << "\nReindexing language file '" << languageName(bytes) << "'... ";
    const std::uint16_t count = readU16(bytes.data() + kHeaderSize);
    writeEntries(bytes, count, *index);
    if (!index->commit()) {
        err << "\nCould not write '" << indexPath << "' index\n";
        return;
    }
    out << count << " prompts indexed.\n";
}

}  // namespace qv
