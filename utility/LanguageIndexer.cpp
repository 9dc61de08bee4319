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
#include "utility/PromptRecordWalker.h"

namespace qv {

namespace {

// Pieces of the file as large as the floor's reads, and the entries written
// in blocks of as many.
constexpr std::size_t kReadChunk = 64 * 1024;
constexpr std::size_t kEntriesPerWrite = 4096;

// Reads the language file to its end in fixed pieces, writing an entry for
// each record found into index; false on a read error.
bool writeEntries(Stream& languageFile, PromptRecordWalker& walker, ReplacementFile& index) {
    std::vector<std::uint8_t> entries;
    entries.reserve(kEntriesPerWrite * language::kIndexEntrySize);
    auto flush = [&entries, &index] {
        index.write(entries.data(), entries.size());
        entries.clear();
    };
    const bool read =
        readInChunks(languageFile, kReadChunk, [&](const std::uint8_t* bytes, std::size_t size) {
            walker.take(bytes, size, [&](std::uint64_t offset) {
                std::uint8_t entry[language::kIndexEntrySize];
                writeU32(entry, static_cast<std::uint32_t>(offset));
                entries.insert(entries.end(), entry, entry + sizeof entry);
                if (entries.size() == entries.capacity()) {
                    flush();
                }
            });
        });
    flush();
    return read;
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
    PromptRecordWalker walker;
    if (!writeEntries(*languageFile, walker, *index)) {
        return modeFailure("\nCould not read '" + languagePath + "'\n");
    }
    languageFile->close();
    if (!walker.headerComplete()) {
        return modeFailure("\nThe header of '" + languagePath + "' is incomplete.\n");
    }
    // The index is made in full before the run reports on it, so that an
    // index that cannot be made is told in place of the report.
    if (!index->commit()) {
        return modeFailure(cannotCreate(indexPath), paths.files().lastFailure());
    }
    out << "\nReindexing language file '" << walker.languageName() << "'... ";
    out << walker.promptCount() << " prompts indexed.\n";
    return {};
}

}  // namespace qv
