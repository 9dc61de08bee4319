#include "config/SettingsPass.h"

#include <array>

#include "config/SettingsLine.h"

namespace qv {

namespace {

constexpr std::uint8_t kEndOfText = 0x1A;

bool isDirectory(FileServices& files, const std::string& path) {
    std::uint8_t attributes = 0;
    return files.getAttributes(path, attributes) == 0 && (attributes & dosattr::kDirectory) != 0;
}

// True when the file holds anything but further end marks after its first
// 1Ah: a text stream ends at that byte, so a copy made through one would drop
// the rest. False for a file that cannot be opened.
bool holdsDataAfterEndMark(FileServices& files, const std::string& path) {
    std::unique_ptr<Stream> stream = files.open(path, "rb");
    if (!stream) {
        return false;
    }
    std::array<std::uint8_t, 4096> block;
    bool markSeen = false;
    for (;;) {
        const std::size_t got = stream->read(block.data(), block.size());
        for (std::size_t i = 0; i < got; ++i) {
            if (block[i] == kEndOfText) {
                markSeen = true;
            } else if (markSeen) {
                return true;
            }
        }
        if (got < block.size()) {
            return false;
        }
    }
}

}  // namespace

SettingsPass::SettingsPass(std::string path) : path_(std::move(path)) {}

std::unique_ptr<SettingsPass> SettingsPass::forReading(FileServices& files,
                                                       const std::string& path) {
    if (path.empty() || isDirectory(files, path)) {
        return nullptr;
    }
    std::unique_ptr<SettingsPass> pass(new SettingsPass(path));
    pass->input_ = files.open(path, "rt");
    if (!pass->input_) {
        return nullptr;
    }
    return pass;
}

std::unique_ptr<SettingsPass> SettingsPass::forUpdate(FileServices& files,
                                                      const std::string& path) {
    if (path.empty() || isDirectory(files, path) || holdsDataAfterEndMark(files, path)) {
        return nullptr;
    }
    std::unique_ptr<SettingsPass> pass(new SettingsPass(path));
    pass->input_ = files.open(path, "rt");
    if (!pass->input_ && files.access(path, 0) == 0) {
        return nullptr;  // there, but not readable
    }
    // A read-only file is not replaced: it must not change.
    pass->output_ = ReplacementFile::create(files, path, "wt");
    if (!pass->output_) {
        return nullptr;
    }
    return pass;
}

bool SettingsPass::readChunk(std::string& chunk) {
    if (pushedBack_) {
        chunk = std::move(*pushedBack_);
        pushedBack_.reset();
        return true;
    }
    // An empty chunk would mean no progress; take it as the end.
    return input_ && input_->gets(chunk, kSettingsChunkSize) && !chunk.empty();
}

void SettingsPass::copy(std::string_view chunk) {
    if (!output_ || chunk.empty()) {
        return;
    }
    output_->write(chunk.data(), chunk.size());
    copyEndsInsideLine_ = chunk.back() != '\n';
}

bool SettingsPass::findSection(std::string_view section) {
    std::string chunk;
    while (readChunk(chunk)) {
        copy(chunk);
        if (isHeaderOf(chunkText(chunk), section)) {
            return true;
        }
    }
    return false;
}

std::optional<std::string> SettingsPass::findKey(std::string_view key, bool sectionBound,
                                                 ValueTrim trim) {
    std::string chunk;
    while (readChunk(chunk)) {
        const std::string_view text = chunkText(chunk);
        if (sectionBound && isSectionHeader(text)) {
            pushedBack_ = std::move(chunk);
            return std::nullopt;
        }
        if (std::optional<std::string> value = keyLineValue(text, key, trim)) {
            return value;
        }
        copy(chunk);
    }
    return std::nullopt;
}

void SettingsPass::writeLine(std::string_view text) {
    if (copyEndsInsideLine_) {
        copy("\n");
    }
    std::string line(text);
    line += '\n';
    copy(line);
}

int SettingsPass::finish() {
    if (output_) {
        return finishUpdate();
    }
    return input_->close() == 0 ? 0 : -1;
}

int SettingsPass::finishUpdate() {
    std::string chunk;
    while (readChunk(chunk)) {
        copy(chunk);
    }
    // A copy of a file that could not be read to its end must not replace it.
    bool readSound = true;
    if (input_) {
        readSound = !input_->error();
        readSound = input_->close() == 0 && readSound;
    }
    if (!readSound) {
        output_->discard();
        return -1;
    }
    return output_->commit() ? 0 : -1;
}

}  // namespace qv
