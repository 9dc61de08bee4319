// A Stream in DOS text mode: each LF is written as CR LF; on reading, CR LF
// becomes LF (a lone CR stays CR) and a 1Ah byte ends the file. Positions
// are those of the bytes on disk.
#pragma once

#include "localfiles/DosFileStream.h"

namespace qv {

class TextStream : public DosFileStream {
  public:
    static constexpr int kEndOfText = 0x1A;

    using DosFileStream::DosFileStream;

    std::size_t read(void* buffer, std::size_t size) override;
    std::size_t write(const void* buffer, std::size_t size) override;
    bool gets(std::string& line, std::size_t maxChars) override;
    // A seek that succeeds passes the end mark.
    int seek(std::int64_t offset, SeekFrom from) override;
    bool eof() const override;

  private:
    // The next character after translation, or -1 at the end of the text.
    int readChar();
    // A run of gets: bytes that need no translation, at most room of them,
    // and the LF of a CR LF right behind them; returns how many characters.
    std::size_t takeTextRun(std::string& line, std::size_t room);

    bool endOfText_ = false;  // a 1Ah byte was met
};

}  // namespace qv
