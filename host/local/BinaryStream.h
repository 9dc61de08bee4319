// A Stream that passes bytes unchanged.
#pragma once

#include <memory>

#include "host/FileServices.h"
#include "platform/DosFile.h"

namespace qv {

class BinaryStream : public Stream {
  public:
    explicit BinaryStream(std::unique_ptr<DosFile> file);
    ~BinaryStream() override;

    std::size_t read(void* buffer, std::size_t size) override;
    std::size_t write(const void* buffer, std::size_t size) override;
    bool gets(std::string& line, std::size_t maxChars) override;
    bool puts(std::string_view text) override;
    int seek(std::int64_t offset, SeekFrom from) override;
    std::int64_t tell() override;
    bool eof() const override;
    bool error() const override;
    int close() override;

  private:
    std::unique_ptr<DosFile> file_;
};

// The byte layer's name for a seek origin.
FilePosition filePositionOf(SeekFrom from);

}  // namespace qv
