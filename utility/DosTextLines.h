// The lines of a file read as DOS text, as fgets gives them from a text
// stream: CR LF reads as LF, a 1Ah byte ends the text, and a line longer
// than the limit comes in pieces of that many characters. Fed the file's
// bytes piece by piece, it hands on each line that a loop of fgets, ended
// when a read meets the end of the file, takes: a last line that the end of
// the file or of the text cuts short is not one of them.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

namespace qv {

class DosTextLines {
  public:
    static constexpr std::uint8_t kEndOfText = 0x1A;

    // Lines of at most maxChars characters (maxChars > 0), the LF included.
    explicit DosTextLines(std::size_t maxChars) : maxChars_(maxChars) { line_.reserve(maxChars); }

    // Takes the next bytes of the file; take(line) gets each line they
    // complete, as a view valid during the call.
    template <class TakeLine>
    void feed(const std::uint8_t* bytes, std::size_t size, TakeLine take) {
        const char* at = reinterpret_cast<const char*>(bytes);
        const char* const end = at + size;
        if (pendingCr_ && at != end) {
            pendingCr_ = false;
            if (*at == '\n') {
                ++at;
                add('\n', take);
            } else {
                add('\r', take);
            }
        }
        while (at != end && !ended_) {
            // The line always has room: a full one has been handed on.
            const std::size_t span = std::min(maxChars_ - line_.size(), std::size_t(end - at));
            const char* const stop = firstStop(at, span);
            const bool found = stop != at + span;
            line_.append(at, std::size_t(stop - at));
            at = stop;
            if (found) {
                at = takeStop(at, end, take);
            } else if (line_.size() == maxChars_) {
                takeLine(take);
            }
        }
    }

  private:
    // The first LF, CR or 1Ah among the span bytes at at, or at + span.
    static const char* firstStop(const char* at, std::size_t span) {
        std::size_t run = span;
        if (const void* lf = std::memchr(at, '\n', run)) {
            run = std::size_t(static_cast<const char*>(lf) - at);
        }
        if (const void* cr = std::memchr(at, '\r', run)) {
            run = std::size_t(static_cast<const char*>(cr) - at);
        }
        if (const void* mark = std::memchr(at, kEndOfText, run)) {
            run = std::size_t(static_cast<const char*>(mark) - at);
        }
        return at + run;
    }

    // Reads the stop byte at at (before end); returns where reading goes on.
    template <class TakeLine>
    const char* takeStop(const char* at, const char* end, TakeLine& take) {
        switch (*at) {
            case '\n':
                add('\n', take);
                return at + 1;
            case '\r':
                // Whether it is a line end shows only with the next byte,
                // which may come with the next piece.
                if (at + 1 == end) {
                    pendingCr_ = true;
                    return end;
                }
                if (at[1] == '\n') {
                    add('\n', take);
                    return at + 2;
                }
                add('\r', take);
                return at + 1;
            default:
                ended_ = true;
                return end;
        }
    }

    template <class TakeLine>
    void add(char ch, TakeLine& take) {
        line_.push_back(ch);
        if (ch == '\n' || line_.size() == maxChars_) {
            takeLine(take);
        }
    }

    template <class TakeLine>
    void takeLine(TakeLine& take) {
        take(std::string_view(line_));
        line_.clear();
    }

    std::size_t maxChars_;
    std::string line_;
    bool pendingCr_ = false;  // the last byte fed was a CR, not yet read
    bool ended_ = false;      // a 1Ah was met
};

}  // namespace qv
