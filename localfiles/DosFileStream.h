// What the binary and the text stream share: the DosFile under them, its
// position, error mark and close, fputs over write, and fgets over a
// stream's own way of reading one character.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>

#include "dos/DosFile.h"
#include "host/FileServices.h"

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

    // fgets: fills line until a LF, which is kept, or maxChars characters.
    // takeRun(line, room) appends a run of at most room characters that need
    // no translation, of which only the last may be a LF, and returns how
    // many (0 when the next one is not such); nextChar gives the others, one
    // at a time (-1 at the end). Returns false when nothing was read. A
    // template, so that the calls inline.
    template <class TakeRun, class NextChar>
    static bool readLine(std::string& line, std::size_t maxChars, TakeRun takeRun,
                         NextChar nextChar) {
        line.clear();
        while (line.size() < maxChars) {
            if (takeRun(line, maxChars - line.size()) > 0) {
                if (line.back() == '\n') {
                    break;
                }
                continue;
            }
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

    // Appends to line the bytes already in the file's buffer, at most room,
    // up to the first of the stop bytes; returns how many. Each stop byte is
    // searched for with memchr, the first one within the rest.
    std::size_t takeBuffered(std::string& line, std::size_t room, std::string_view stops) const {
        std::size_t available = 0;
        const std::uint8_t* bytes = file().buffered(available);
        std::size_t run = std::min(available, room);
        for (char stop : stops) {
            if (const void* found = std::memchr(bytes, stop, run)) {
                run = static_cast<std::size_t>(static_cast<const std::uint8_t*>(found) - bytes);
            }
        }
        line.append(reinterpret_cast<const char*>(bytes), run);
        file().consume(run);
        return run;
    }

  private:
    std::unique_ptr<DosFile> file_;
};

}  // namespace qv
