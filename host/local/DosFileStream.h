// What the binary and the text stream share: the DosFile under them, its
// position, error mark and close, fputs over write, and fgets over a
// stream's own way of reading one character.
#pragma once

#include <memory>

#include "host/FileServices.h"
#include "platform/DosFile.h"

namespace qv {

class DosFileStream : public Stream {
  public:
    explicit DosFileStream(std::unique_ptr<DosFile> file);
    // Closes the file without reporting.
    ~DosFileStream() override;

    bool puts(std::string_view text) override;
    int seek(std::int64_t offset, SeekFrom from) override;
    std::int64_t tell() override;
    bool eof() const override;
    bool error() const override;
    int close() override;

  protected:
    DosFile& file() const { return *file_; }

    // fgets: fills line from nextChar (the next character, or -1 at the end)
    // until a LF, which is kept, or maxChars characters. Returns false when
    // nothing was read. A template, so that the per-character call inlines.
    template <class NextChar>
    static bool readLine(std::string& line, std::size_t maxChars, NextChar nextChar) {
        line.clear();
        while (line.size() < maxChars) {
            const int ch = nextChar();
            if (ch < 0) {
                break;
            }
            line.push_back(char(ch));
            if (ch == '\n') {
                break;
            }
        }
        return !line.empty();
    }

  private:
    std::unique_ptr<DosFile> file_;
};

}  // namespace qv
