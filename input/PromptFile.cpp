/*
 * Loads single prompts on demand and keeps their converted form. open() checks the name, and
 * readHeader() then takes the header and the prompt count, settles whether the index is used and
 * makes the cache; without a cache, loads give 0. loadPrompt() asks the cache first, then goes
 * through seekToRecord(), by index or by walking, to readRecord(), and hands the result to the
 * cache.
 */
#include "input/PromptFile.h"

#include <new>
#include <utility>

#include "config/TextRoutines.h"
#include "formats/LittleEndian.h"
#include "input/PromptText.h"

namespace qv {

namespace {

// Reads up to size bytes; a cut file gives what it has.
std::string readBytes(Stream& stream, std::size_t size) {
    // The buffer shrinks to the count read: a text of 100 bytes of which 60 remain gives 60,
    // without padding.
    std::string bytes(size, '\0');
    bytes.resize(stream.read(bytes.data(), size));
    return bytes;
}

// A language name is a file name of the system directory: one that holds a
// separator or a drive would lead the path elsewhere.
bool isPlainFileName(const std::string& name) {
    // The explicit length 4 puts the NUL into the set; without it the literal would end at the
    // colon and a name holding a NUL would pass.
    return !name.empty() && name.find_first_of(std::string("\\/:\0", 4)) == std::string::npos;
}

}  // namespace

PromptFile::PromptFile(FileServices& files, std::string languagePath, std::string indexPath)
    : files_(files), languagePath_(std::move(languagePath)), indexPath_(std::move(indexPath)) {}

std::unique_ptr<PromptFile> PromptFile::open(const BbsPaths& paths, std::string_view language) {
    const std::string name(language);
    std::unique_ptr<PromptFile> prompts(new (std::nothrow) PromptFile(
        paths.files(), paths.systemPath(name + ".PBL"), paths.systemPath(name + ".PLI")));
    if (prompts) {
        // A refused name still returns an object: with no cache and a count of 0 it loads nothing.
        if (isPlainFileName(name)) {
            prompts->readHeader();
        } else {
            prompts->error_ = 1;
        }
    }
    return prompts;
}

void PromptFile::readHeader() {
    std::unique_ptr<Stream> stream = files_.open(languagePath_, "rb");
    if (!stream) {
        error_ = 1;
        return;
    }
    stream->read(header_.data(), header_.size());
    std::array<std::uint8_t, 2> count{};
    // A file that ends before the full count leaves promptCount_ at 0, which puts each later load
    // out of range; error_ is not set for it.
    if (stream->read(count.data(), count.size()) == count.size()) {
        promptCount_ = readU16(count.data());
    }
    stream->close();

    useIndex_ = files_.access(indexPath_, 0) == 0 &&
                compareFileTimes(files_, indexPath_, languagePath_) <= 0;
    cache_.reset(new (std::nothrow) PromptCache());
    if (!cache_) {
        error_ = 1;
    }
}

std::string PromptFile::displayDirectory() const {
    return language::headerText(header_.data(), header_.size(), language::kDisplayDirectory,
                                language::kDisplayDirectoryRoom);
}

const CachedPrompt* PromptFile::cached(int number) const {
    // The range is tested before the cast, or 65537 would become 1 and find the wrong prompt.
    if (!cache_ || number < 1 || number > 0xFFFF) {
        return nullptr;
    }
    return cache_->find(static_cast<std::uint16_t>(number));
}

std::uint16_t PromptFile::takeError() {
    return std::exchange(error_, 0);
}

void PromptFile::close() {
    // From here on loadPrompt() gives 0 and cached() null, while the header, and with it
    // displayDirectory(), stays.
    cache_.reset();
}

std::uint16_t PromptFile::loadPrompt(int number) {
    if (!cache_) {
        return 0;
    }
    if (cached(number) != nullptr) {
        return 1;
    }
    if (number < 1 || number > promptCount_) {
        return 0;
    }
    const auto wanted = static_cast<std::uint16_t>(number);
    std::unique_ptr<Stream> stream = seekToRecord(wanted);
    if (!stream) {
        return 0;
    }
    std::unique_ptr<CachedPrompt> prompt = readRecord(*stream, wanted);
    stream->close();
    if (!prompt) {
        return 0;
    }
    // The cache owns the prompt only once push() succeeds. On failure the unique_ptr still frees
    // it; on success release() keeps it from being freed here.
    if (!cache_->push(prompt.get())) {
        error_ = 1;
        return 0;
    }
    prompt.release();
    return 1;
}

std::unique_ptr<Stream> PromptFile::seekToRecord(std::uint16_t number) {
    const std::uint32_t offset = useIndex_ ? indexedOffset(number) : 0;
    // Offset 0 stands for no index or no usable entry and leads to the walk. A non-zero offset
    // whose seek fails does not.
    if (offset == 0) {
        return walkToRecord(number);
    }
    std::unique_ptr<Stream> stream = files_.open(languagePath_, "rb");
    if (!stream || stream->seek(offset, SeekFrom::kStart) != 0) {
        return nullptr;
    }
    return stream;
}

std::uint32_t PromptFile::indexedOffset(std::uint16_t number) {
    std::unique_ptr<Stream> index = files_.open(indexPath_, "rb");
    // Prompts count from 1 and entries from 0: prompt 3 has its entry at twice the entry size.
    if (!index || index->seek((number - 1) * std::int64_t{language::kIndexEntrySize},
                              SeekFrom::kStart) != 0) {
        return 0;
    }
    std::array<std::uint8_t, language::kIndexEntrySize> entry{};
    const bool complete = index->read(entry.data(), entry.size()) == entry.size();
    index->close();
    // An index shorter than the language file, or an entry that points into
    // the header, gives no offset: the walk finds the record instead.
    const std::uint32_t offset = complete ? readU32(entry.data()) : 0;
    return offset >= language::kFirstRecord ? offset : 0;
}

std::unique_ptr<Stream> PromptFile::walkToRecord(std::uint16_t number) {
    std::unique_ptr<Stream> stream = files_.open(languagePath_, "rb");
    if (!stream || stream->seek(language::kFirstRecord, SeekFrom::kStart) != 0) {
        return nullptr;
    }
    // Prompt 1 skips nothing, prompt 3 two records. The stream is left before the wanted record's
    // header, which readRecord() reads itself.
    for (std::uint16_t passed = 1; passed < number; ++passed) {
        language::RecordHeader::Bytes bytes{};
        if (stream->read(bytes.data(), bytes.size()) != bytes.size()) {
            return nullptr;
        }
        const language::RecordHeader header = language::RecordHeader::parse(bytes);
        if (stream->seek(header.bodyLength(), SeekFrom::kCurrent) != 0) {
            return nullptr;
        }
    }
    return stream;
}

std::unique_ptr<CachedPrompt> PromptFile::readRecord(Stream& stream, std::uint16_t number) {
    language::RecordHeader::Bytes bytes{};
    if (stream.read(bytes.data(), bytes.size()) != bytes.size()) {
        return nullptr;
    }
    std::unique_ptr<CachedPrompt> prompt(new (std::nothrow) CachedPrompt());
    if (!prompt) {
        error_ = 1;
        return nullptr;
    }
    const language::RecordHeader header = language::RecordHeader::parse(bytes);
    prompt->header = bytes;
    prompt->number = number;
    // The second part follows the text in the stream, so the text must be read first. A text cut
    // short still gives a prompt; the second part is stored unconverted.
    prompt->text = convertPrompt(readBytes(stream, header.textLength), header.normalColour,
                                 header.highlightColour);
    if (header.secondLength != 0) {
        prompt->secondPart = readBytes(stream, header.secondLength);
    }
    return prompt;
}

}  // namespace qv
