#include "config/SettingsPass.h"

#include <array>

#include "config/FileRoutines.h"
#include "config/SettingsLine.h"
#include "config/TextRoutines.h"

namespace qv {

namespace {

constexpr std::uint8_t kEndOfText = 0x1A;

bool isDirectory(FileServices& files, const std::string& path) {
    std::uint8_t attributes = 0;
    return files.getAttributes(path, attributes) == 0 && (attributes & attr::kDirectory) != 0;
}

bool isReadOnly(FileServices& files, const std::string& path) {
    std::uint8_t attributes = 0;
    return files.getAttributes(path, attributes) == 0 && (attributes & attr::kReadOnly) != 0;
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

SettingsPass::SettingsPass(FileServices& files, std::string path)
    : files_(files), path_(std::move(path)) {}

SettingsPass::~SettingsPass() {
    discardCopy();
}

std::unique_ptr<SettingsPass> SettingsPass::forReading(FileServices& files,
                                                       const std::string& path) {
    if (path.empty() || isDirectory(files, path)) {
        return nullptr;
    }
    std::unique_ptr<SettingsPass> pass(new SettingsPass(files, path));
    pass->input_ = files.open(path, "rt");
    if (!pass->input_) {
        return nullptr;
    }
    return pass;
}

std::unique_ptr<SettingsPass> SettingsPass::forUpdate(FileServices& files,
                                                      const std::string& path) {
    if (path.empty() || isDirectory(files, path) || isReadOnly(files, path) ||
        holdsDataAfterEndMark(files, path)) {
        return nullptr;
    }
    std::unique_ptr<SettingsPass> pass(new SettingsPass(files, path));
    pass->input_ = files.open(path, "rt");
    if (!pass->input_ && files.access(path, 0) == 0) {
        return nullptr;  // there, but not readable
    }
    std::optional<std::string> copyPath = uniqueName(files, directoryOf(path));
    if (!copyPath) {
        return nullptr;
    }
    pass->output_ = files.open(*copyPath, "wt");
    if (!pass->output_) {
        return nullptr;
    }
    pass->copyPath_ = std::move(*copyPath);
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
    if (!output_ || chunk.empty() || writeFailed_) {
        return;
    }
    if (output_->write(chunk.data(), chunk.size()) != chunk.size()) {
        writeFailed_ = true;
    }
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
    bool sound = !writeFailed_;
    if (input_) {
        sound = !input_->error() && sound;
        sound = input_->close() == 0 && sound;
    }
    sound = output_->close() == 0 && sound;
    if (!sound || files_.rename(copyPath_, path_) != 0) {
        discardCopy();
        return -1;
    }
    copyPath_.clear();
    return 0;
}

void SettingsPass::discardCopy() {
    if (copyPath_.empty()) {
        return;
    }
    if (output_) {
        output_->close();
    }
    files_.remove(copyPath_);
    copyPath_.clear();
}

}  // namespace qv
