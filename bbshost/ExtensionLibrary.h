// The extension, loaded with dlopen: its service table, its HostCells and
// its entry.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "base/Result.h"
#include "hostabi/ServiceSlots.h"

namespace qv {

class ExtensionLibrary {
  public:
    using Entry = std::int16_t (*)(void);

    // Fails, naming path and the reason, when path is no loadable library
    // or lacks the table, the cells or the entry.
    static Result<std::unique_ptr<ExtensionLibrary>> load(const std::string& path);
    ~ExtensionLibrary();
    ExtensionLibrary(const ExtensionLibrary&) = delete;
    ExtensionLibrary& operator=(const ExtensionLibrary&) = delete;

    QvSlot* table() const { return table_; }
    std::uint8_t* cells() const { return cells_; }
    std::int16_t run() const { return entry_(); }

  private:
    ExtensionLibrary() = default;

    void* handle_ = nullptr;
    QvSlot* table_ = nullptr;
    std::uint8_t* cells_ = nullptr;
    Entry entry_ = nullptr;
};

}  // namespace qv
