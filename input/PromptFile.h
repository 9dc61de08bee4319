// PromptFile: the prompts of a language file (<language>.PBL in the system
// directory), found through its prompt index (<language>.PLI) when that is
// not older than the language file, else by walking the records; converted
// once and kept in a cache. No file stays open between calls. The two files'
// layout is in formats/LanguageFile.h.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "config/BbsPaths.h"
#include "formats/LanguageFile.h"
#include "host/HostServices.h"
#include "input/CachedPrompt.h"

namespace qv {

class PromptFile {
  public:
    // Opens the language's prompt file. Null only when memory runs out;
    // otherwise takeError() tells whether the language file could be read.
    static std::unique_ptr<PromptFile> open(const BbsPaths& paths, std::string_view language);
    ~PromptFile() { close(); }
    PromptFile(const PromptFile&) = delete;
    PromptFile& operator=(const PromptFile&) = delete;

    // 1 when prompt number is in the cache afterwards; 0 when it is out of
    // range, the language file did not open or ends before it, or memory ran
    // out (which sets the error indicator).
    std::uint16_t loadPrompt(int number);
    // Writes prompt number at the cursor, loading it first when needed;
    // writes nothing when it cannot be had. Colour codes are applied only for
    // a terminal with ANSI or AVATAR.
    void showPrompt(HostServices& host, int number);
    // The error indicator (1 after a failed open or when memory ran out),
    // which is then reset to 0.
    std::uint16_t takeError();
    // Frees the cached prompts; the file then holds none.
    void close();

    // The language's display-file directory (up to its NUL or the end of
    // the header).
    std::string displayDirectory() const;
    std::uint16_t promptCount() const { return promptCount_; }
    bool usesIndex() const { return useIndex_; }
    // The cached prompt of that number, or null.
    const CachedPrompt* cached(int number) const;

  private:
    PromptFile(FileServices& files, std::string languagePath, std::string indexPath);

    void readHeader();
    // The language file positioned at prompt number's record, or null.
    std::unique_ptr<Stream> seekToRecord(std::uint16_t number);
    // The record offset from the index; 0 when the index gives none.
    std::uint32_t indexedOffset(std::uint16_t number);
    std::unique_ptr<Stream> walkToRecord(std::uint16_t number);
    // Reads the record at the stream's position into a cached prompt.
    std::unique_ptr<CachedPrompt> readRecord(Stream& stream, std::uint16_t number);

    FileServices& files_;
    std::string languagePath_;
    std::string indexPath_;
    std::uint16_t error_ = 0;
    bool useIndex_ = false;
    std::unique_ptr<PromptCache> cache_;
    std::uint16_t promptCount_ = 0;
    std::array<std::uint8_t, language::kHeaderSize> header_{};
};

}  // namespace qv
