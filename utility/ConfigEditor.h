// ConfigEditor: the editor setting of CONFIG.PRO, changed in place. Only the
// value, its NUL and the bytes given to stand behind it are written: the
// width of the field is not known, and the bytes further on may belong to
// the host's next field. A file of fewer than 2000 bytes is taken as one
// that cannot be opened, so that the host's configuration never grows.
#pragma once

#include <memory>
#include <string>

#include "base/Result.h"
#include "config/BbsPaths.h"

namespace qv {

class ConfigEditor {
  public:
    static constexpr std::size_t kEditorChars = ConfigBlock::kEditorRoom - 1;

    // CONFIG.PRO of the system directory opened "r+b" with its block read;
    // fails, saying why (the path tried and the reason), when it cannot be
    // opened for update or is shorter than the block.
    static Result<std::unique_ptr<ConfigEditor>> open(const BbsPaths& paths);

    // The editor setting, up to 99 characters.
    std::string editor() const { return editor_; }
    // The first count bytes of the field as the file holds them (at most the
    // field's 100), NULs and whatever stands behind the setting included.
    std::string fieldBytes(std::size_t count) const;
    // The new editor setting, cut to 99 characters. Behind its NUL go the
    // bytes of former that lie beyond it (former being the field's bytes
    // from its start, as fieldBytes gave them), so that the field can be put
    // back as it was; former is cut to the field.
    void setEditor(const std::string& value, const std::string& former = std::string());
    // Writes the editor setting, its NUL and the former bytes behind it at
    // the field's offset and closes the file; no other byte changes. false
    // when the write or the close failed.
    bool save();

  private:
    ConfigEditor(std::unique_ptr<Stream> stream, const ConfigBlock& block)
        : stream_(std::move(stream)),
          editor_(block.field(ConfigBlock::kEditor).substr(0, kEditorChars)),
          field_(block.bytes.begin() + ConfigBlock::kEditor,
                 block.bytes.begin() + ConfigBlock::kEditor + ConfigBlock::kEditorRoom) {}

    std::unique_ptr<Stream> stream_;
    std::string editor_;
    std::string field_;   // as read
    std::string former_;  // the bytes to restore behind the new setting's NUL
};

}  // namespace qv
