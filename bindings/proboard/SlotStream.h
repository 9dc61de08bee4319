// A Stream over a file handle of the host's fopen slot. The host does the
// DOS text-mode translation; this side only moves bytes. The host has no
// ferror slot, so the stream notes a failure itself: a short read or a
// failed fgets before the end of the file, a short write, a failed fputs.
#pragma once

#include "host/FileServices.h"
#include "bindings/proboard/SlotTable.h"

namespace qv {

class SlotStream : public Stream {
  public:
    // handle: what the host's fopen gave, not null. Owned: close() or the
    // destructor hands it back through fclose.
    SlotStream(SlotTable slots, void* handle) : slots_(slots), handle_(handle) {}
    ~SlotStream() override { close(); }

    std::size_t read(void* buffer, std::size_t size) override;
    std::size_t write(const void* buffer, std::size_t size) override;
    bool gets(std::string& line, std::size_t maxChars) override;
    bool puts(std::string_view text) override;
    int seek(std::int64_t offset, SeekFrom from) override;
    std::int64_t tell() override;
    bool eof() const override;
    bool error() const override { return failed_; }
    int close() override;

  private:
    // The largest count one fread or fwrite call moves.
    static constexpr std::size_t kChunk = 0x7FFF;

    SlotTable slots_;
    void* handle_;
    bool failed_ = false;
};

}  // namespace qv
