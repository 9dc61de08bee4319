#include "utility/LanguageIndexer.h"

#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "config/ReplacementFile.h"
#include "formats/LanguageFile.h"
#include "formats/LittleEndian.h"
#include "utility/ChunkedRead.h"
#include "utility/FailureCause.h"

namespace qv {

namespace {

constexpr std::size_t kReadChunk = 64 * 1024;

// The whole content of the stream; false on a read error.
bool readAll(Stream& stream, std::vector<std::uint8_t>& bytes) {
    return readInChunks(stream, kReadChunk, [&bytes](const std::uint8_t* chunk, std::size_t size) {
        bytes.insert(bytes.end(), chunk, chunk + size);
    });
}

// The language's own name, from the header.
std::string languageName(const std::vector<std::uint8_t>& bytes) {
    return language::headerText(bytes.data(), language::kHeaderSize, language::kName,
                                language::kHeaderSize);
}

// Writes one entry per record whose header lies in the file, at most count.
// The two lengths are added in full, so that a record of more than 32767
// bytes is stepped over as the file holds it.
void writeEntries(const std::vector<std::uint8_t>& bytes, std::uint16_t count,
                  ReplacementFile& index) {
    std::uint64_t offset = language::kFirstRecord;
    for (std::uint32_t written = 0;
         written < count && offset + language::RecordHeader::kSize <= bytes.size(); ++written) {
        std::uint8_t entry[language::kIndexEntrySize];
        writeU32(entry, static_cast<std::uint32_t>(offset));
        index.write(entry, sizeof entry);
        const language::RecordHeader header = language::RecordHeader::parse(bytes.data() + offset);
        offset += language::RecordHeader::kSize + header.bodyLength();
    }
}

// The language name without a ".PBL" the sysop may have typed (any case):
// "ENGLISH.PBL" names the language ENGLISH.
std::string withoutLanguageExtension(const std::string& language) {
    constexpr std::string_view kExtension = ".PBL";
    if (language.size() <= kExtension.size()) {
        return language;
    }
    const std::size_t start = language.size() - kExtension.size();
    for (std::size_t i = 0; i < kExtension.size(); ++i) {
        const char c = language[start + i];
        const char upper = c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
        if (upper != kExtension[i]) {
            return language;
        }
    }
    return language.substr(0, start);
}

}  // namespace

Result<void> indexLanguage(const BbsPaths& paths, const std::string& language, std::ostream& out) {
    const std::string name = withoutLanguageExtension(language);
    const std::string languagePath = paths.systemPath(name + ".PBL");
    const std::string indexPath = paths.systemPath(name + ".PLI");
    std::unique_ptr<Stream> languageFile = paths.files().open(languagePath, "rb");
    if (!languageFile) {
        return modeFailure("\nCould not open '" + languagePath + "'\n",
                           paths.openFailure(languagePath));
    }
    std::unique_ptr<ReplacementFile> index = ReplacementFile::create(paths.files(), indexPath);
    if (!index) {
        return modeFailure("\nCould not create '" + indexPath + "' index\n",
                           replacementFailure(paths, indexPath));
    }
    std::vector<std::uint8_t> bytes;
    if (!readAll(*languageFile, bytes)) {
        return modeFailure("\nCould not read '" + languagePath + "'\n");
    }
    languageFile->close();
    if (bytes.size() < language::kFirstRecord) {
        return modeFailure("\nThe header of '" + languagePath + "' is incomplete.\n");
    }
    out << "\nReindexing language file '" << languageName(bytes) << "'... ";
    const std::uint16_t count = readU16(bytes.data() + language::kPromptCount);
    writeEntries(bytes, count, *index);
    if (!index->commit()) {
        return modeFailure("\nCould not write '" + indexPath + "' index\n",
                           paths.files().lastFailure());
    }
    out << count << " prompts indexed.\n";
    return {};
}

}  // namespace qv
