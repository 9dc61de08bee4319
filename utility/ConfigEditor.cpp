/*
 * Reads the configuration block once, then rewrites part of it through the same open stream. The
 * new setting and the old tail wait in memory until save, which also closes the stream, so each
 * object serves one save.
 */
#include "utility/ConfigEditor.h"

namespace qv {

Result<std::unique_ptr<ConfigEditor>> ConfigEditor::open(const BbsPaths& paths) {
    const std::string path = paths.systemPath("CONFIG.PRO");
    std::unique_ptr<Stream> stream = paths.openSystemFile("CONFIG.PRO", "r+b");
    if (!stream) {
        return failure(paths.openFailure(path));
    }
    ConfigBlock block;
    if (stream->read(block.bytes.data(), ConfigBlock::kSize) != ConfigBlock::kSize) {
        stream->close();
        return failure(paths.readConfigBlock().error());
    }
    return std::unique_ptr<ConfigEditor>(new ConfigEditor(std::move(stream), block));
}

std::string ConfigEditor::fieldBytes(std::size_t count) const {
    return field_.substr(0, count);
}

void ConfigEditor::setEditor(const std::string& value, const std::string& former) {
    editor_ = value.substr(0, kEditorChars);
    former_ = former.substr(0, ConfigBlock::kEditorRoom);
}

bool ConfigEditor::save() {
    std::string field = editor_;
    field += '\0';
    // "@VELLUMAR" and its NUL take 10 bytes, so a 12-byte former adds only its bytes 10 and 11;
    // the cuts in setEditor keep the total within the field.
    if (former_.size() > field.size()) {
        field += former_.substr(field.size());
    }
    const bool written = stream_->seek(ConfigBlock::kEditor, SeekFrom::kStart) == 0 &&
                         stream_->write(field.data(), field.size()) == field.size();
    // The close stands first so that it runs even after a failed seek or write.
    return stream_->close() == 0 && written;
}

}  // namespace qv
