#include "utility/LanguageIndexer.h"

#include <algorithm>
#include <cstdint>
#include <memory>
#include <new>
#include <optional>
#include <string_view>

#include "config/ReplacementFile.h"
#include "formats/LanguageFile.h"
#include "formats/LittleEndian.h"
#include "platform/PageBuffer.h"
#include "utility/FailureCause.h"

namespace qv {

namespace {

// The whole language file, read at its size into one block that starts on
// a page boundary.
struct LanguageBytes {
    PageBuffer block;
    std::size_t size = 0;

    const std::uint8_t* data() const { return block.data(); }
};

// The stream's size from its start, by seeking to its end; none when the
// stream cannot seek.
std::optional<std::size_t> streamSize(Stream& stream) {
    if (stream.seek(0, SeekFrom::kEnd) != 0) {
        return std::nullopt;
    }
    const std::int64_t size = stream.tell();
    if (size < 0 || stream.seek(0, SeekFrom::kStart) != 0) {
        return std::nullopt;
    }
    return static_cast<std::size_t>(size);
}

// The file's bytes, read at the size it has when opened: one allocation and
// one read, no buffer that grows and copies. A file that grows meanwhile is
// indexed as far as that size; none on a read error, or when the memory for
// the file cannot be had.
std::optional<LanguageBytes> readAll(Stream& stream) {
    const std::optional<std::size_t> size = streamSize(stream);
    if (!size) {
        return std::nullopt;
    }
    std::optional<LanguageBytes> held;
    try {
        held.emplace(LanguageBytes{PageBuffer(std::max<std::size_t>(*size, 1)), 0});
    } catch (const std::bad_alloc&) {
        return std::nullopt;
    }
    LanguageBytes& bytes = *held;
    bytes.size = stream.read(bytes.block.data(), *size);
    if (stream.error()) {
        return std::nullopt;
    }
    return held;
}

// The language's own name, from the header.
std::string languageName(const LanguageBytes& bytes) {
    return language::headerText(bytes.data(), language::kHeaderSize, language::kName,
                                language::kHeaderSize);
}

// Writes one entry per record whose header lies in the file, at most count.
// The two lengths are added in full, so that a record of more than 32767
// bytes is stepped over as the file holds it.
void writeEntries(const LanguageBytes& bytes, std::uint16_t count, ReplacementFile& index) {
    std::uint64_t offset = language::kFirstRecord;
    for (std::uint32_t written = 0;
         written < count && offset + language::RecordHeader::kSize <= bytes.size; ++written) {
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

// The message on an index that cannot be made; its cause follows on a line
// of its own.
std::string cannotCreate(const std::string& indexPath) {
    return "\nCould not create '" + indexPath + "' index\n";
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
        return modeFailure(cannotCreate(indexPath), replacementFailure(paths, indexPath));
    }
    const std::optional<LanguageBytes> bytes = readAll(*languageFile);
    if (!bytes) {
        return modeFailure("\nCould not read '" + languagePath + "'\n");
    }
    languageFile->close();
    if (bytes->size < language::kFirstRecord) {
        return modeFailure("\nThe header of '" + languagePath + "' is incomplete.\n");
    }
    // The index is made in full before the run reports on it, so that an
    // index that cannot be made is told in place of the report.
    const std::uint16_t count = readU16(bytes->data() + language::kPromptCount);
    writeEntries(*bytes, count, *index);
    if (!index->commit()) {
        return modeFailure(cannotCreate(indexPath), paths.files().lastFailure());
    }
    out << "\nReindexing language file '" << languageName(*bytes) << "'... ";
    out << count << " prompts indexed.\n";
    return {};
}

}  // namespace qv
