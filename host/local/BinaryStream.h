// A Stream that passes bytes unchanged.
#pragma once

#include "host/local/DosFileStream.h"

namespace qv {

class BinaryStream : public DosFileStream {
  public:
    using DosFileStream::DosFileStream;

    std::size_t read(void* buffer, std::size_t size) override;
    std::size_t write(const void* buffer, std::size_t size) override;
    bool gets(std::string& line, std::size_t maxChars) override;
    // Through a mapping of the file where it can be mapped.
    bool readToEnd(std::size_t unit, PieceSink& sink) override;
    bool readToEndInParts(std::size_t unit, std::size_t parts, PartSink& sink) override;
};

}  // namespace qv
