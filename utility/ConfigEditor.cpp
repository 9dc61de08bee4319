#include "utility/ConfigEditor.h"

#include <algorithm>

namespace qv {

std::unique_ptr<ConfigEditor> ConfigEditor::open(const BbsPaths& paths) {
    std::unique_ptr<Stream> stream = paths.openSystemFile("CONFIG.PRO", "r+b");
    if (!stream) {
        return nullptr;
    }
    std::unique_ptr<ConfigEditor> editor(new ConfigEditor(std::move(stream)));
    if (editor->stream_->read(editor->block_.bytes.data(), ConfigBlock::kSize) !=
        ConfigBlock::kSize) {
        return nullptr;
    }
    return editor;
}

std::string ConfigEditor::editor() const {
    return block_.field(ConfigBlock::kEditor).substr(0, kEditorChars);
}

void ConfigEditor::setEditor(const std::string& value) {
    auto field = block_.bytes.begin() + ConfigBlock::kEditor;
    std::fill(field, field + kEditorChars + 1, std::uint8_t{0});
    block_.setField(ConfigBlock::kEditor, value, kEditorChars);
}

bool ConfigEditor::save() {
    const bool written =
        stream_->seek(0, SeekFrom::kStart) == 0 &&
        stream_->write(block_.bytes.data(), ConfigBlock::kSize) == ConfigBlock::kSize;
    return stream_->close() == 0 && written;
}

}  // namespace qv
