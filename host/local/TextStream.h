// A Stream in DOS text mode: each LF is written as CR LF; on reading, CR LF
// becomes LF (a lone CR stays CR) and a 1Ah byte ends the file. Positions
// are those of the bytes on disk.
#pragma once

#include <memory>

#include "host/FileServices.h"
#include "platform/DosFile.h"

namespace qv {

class TextStream : public Stream {
  public:
    static constexpr int kEndOfText = 0x1A;

    explicit TextStream(std::unique_ptr<DosFile> file);
    ~TextStream() override;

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
    // The next character after translation, or -1 at the end of the text.
    int readChar();

    std::unique_ptr<DosFile> file_;
    bool endOfText_ = false;  // a 1Ah byte was met
};

}  // namespace qv
