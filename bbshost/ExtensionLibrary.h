// The extension, loaded with dlopen: its service table, its HostCells and
// its entry.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "hostabi/ServiceSlots.h"

namespace qv {

class ExtensionLibrary {
  public:
    using Entry = std::int16_t (*)(void);

    // Null, with the reason in error, when path is no loadable library or
    // lacks the table, the cells or the entry.
    static std::unique_ptr<ExtensionLibrary> load(const std::string& path, std::string& error);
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
