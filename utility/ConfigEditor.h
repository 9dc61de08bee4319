// ConfigEditor: CONFIG.PRO opened for an update of its first 2000 bytes in
// place. A file of fewer than 2000 bytes is taken as one that cannot be
// opened, so that the host's configuration never grows.
#pragma once

#include <memory>
#include <string>

#include "config/BbsPaths.h"

namespace qv {

class ConfigEditor {
  public:
    static constexpr std::size_t kEditorChars = 99;

    // CONFIG.PRO of the system directory opened "r+b" with its block read;
    // null when it cannot be opened for update or is shorter than the block.
    static std::unique_ptr<ConfigEditor> open(const BbsPaths& paths);

    // The editor setting, up to 99 characters.
    std::string editor() const;
    // Puts value, cut to 99 characters, into the editor field, and zeros
    // behind it up to the end of the field; no other byte changes.
    void setEditor(const std::string& value);
    // Writes the block back at the start of the file and closes it; false
    // when the write or the close failed.
    bool save();

  private:
    explicit ConfigEditor(std::unique_ptr<Stream> stream) : stream_(std::move(stream)) {}

    std::unique_ptr<Stream> stream_;
    ConfigBlock block_;
};

}  // namespace qv
