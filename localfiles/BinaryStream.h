// A Stream that passes bytes unchanged.
#pragma once

#include "localfiles/DosFileStream.h"

namespace qv {

class BinaryStream : public DosFileStream {
  public:
    using DosFileStream::DosFileStream;

    std::size_t read(void* buffer, std::size_t size) override;
    std::size_t write(const void* buffer, std::size_t size) override;
    bool gets(std::string& line, std::size_t maxChars) override;
};

}  // namespace qv
