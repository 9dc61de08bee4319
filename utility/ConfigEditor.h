// ConfigEditor: the editor setting of CONFIG.PRO, changed in place. Only the
// value and its NUL are written: the width of the field is not known, and
// the bytes behind the NUL may belong to the host's next field. A file of
// fewer than 2000 bytes is taken as one that cannot be opened, so that the
// host's configuration never grows.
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
    // The new editor setting, cut to 99 characters.
    void setEditor(const std::string& value) { editor_ = value.substr(0, kEditorChars); }
    // Writes the editor setting and its NUL at the field's offset and closes
    // the file; no other byte changes. false when the write or the close
    // failed.
    bool save();

  private:
    ConfigEditor(std::unique_ptr<Stream> stream, std::string editor)
        : stream_(std::move(stream)), editor_(std::move(editor)) {}

    std::unique_ptr<Stream> stream_;
    std::string editor_;
};

}  // namespace qv
