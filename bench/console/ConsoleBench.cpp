// Throughput of the display-file interpreter: a deterministic stream of
// mixed ANSI and AVATAR art goes through TerminalInterpreter into the
// emulated text memory and, as the baseline, through libvterm into an
// 80 x 25 screen. Both take the stream in 4 KB blocks, as the viewer reads
// a file. Prints MB/s of each and the ratio; the best of three runs counts.
#include <vterm.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>

#include "console/TerminalInterpreter.h"
#include "platform/PcScreen.h"

namespace {

constexpr std::size_t kBlock = 4096;

// A linear congruential generator with a fixed seed, so equal sizes give the same art in every
// run. The state wraps at 32 bits; next() drops its low eight bits, which repeat with short
// periods.
class Random {
  public:
    std::uint32_t next() {
        state_ = state_ * 1664525u + 1013904223u;
        return state_ >> 8;
    }
    // n must be above zero; the result lies in 0 to n - 1.
    int below(int n) { return static_cast<int>(next() % static_cast<std::uint32_t>(n)); }

  private:
    std::uint32_t state_ = 20261222;
};

// Appends exactly length bytes, none of them a control code, so text never opens a sequence. About
// half are 'A' to 'z', a quarter spaces and a quarter B0h to DFh.
void appendText(std::string& art, Random& random, int length) {
    for (int i = 0; i < length; ++i) {
        const int kind = random.below(4);
        if (kind == 0) {
            art.push_back(static_cast<char>(0xB0 + random.below(48)));  // shades, boxes
        } else if (kind == 1) {
            art.push_back(' ');
        } else {
            art.push_back(static_cast<char>('A' + random.below(58)));
        }
    }
}

// One line of art: a few colour changes, moves and repeats, with text.
void appendLine(std::string& art, Random& random) {
    for (int piece = 0; piece < 4; ++piece) {
        switch (random.below(10)) {
            case 0:
            case 1:
            case 2:
                art += "\x1b[" + std::to_string(random.below(2)) + ";" +
                       std::to_string(30 + random.below(8)) + ";" +
                       std::to_string(40 + random.below(8)) + "m";
                break;
            case 3:
            case 4:
                art += "\x16\x01";
                // Staying below 128 leaves the attribute's top bit, blink, clear.
                art.push_back(static_cast<char>(random.below(128)));
                break;
            case 5:
                // AVATAR's repeat: the character, then its count, here 5 to 34.
                art += "\x19";
                art.push_back(static_cast<char>(0xB0 + random.below(4)));
                art.push_back(static_cast<char>(5 + random.below(30)));
                break;
            case 6:
                art += "\x1b[" + std::to_string(1 + random.below(25)) + ";" +
                       std::to_string(1 + random.below(80)) + "H";
                break;
            case 7:
                art += "\x16\x08";
                art.push_back(static_cast<char>(1 + random.below(25)));
                art.push_back(static_cast<char>(1 + random.below(80)));
                break;
            case 8:
                // AVATAR's pattern repeat: the 04h is the pattern's length and must equal the 4
                // given to appendText, or the interpreter would take a text byte as the count. The
                // count that follows is 2 to 6.
                art += "\x16\x19\x04";
                appendText(art, random, 4);
                art.push_back(static_cast<char>(2 + random.below(5)));
                break;
            default:
                art += "\x1b[K";
                break;
        }
        appendText(art, random, 4 + random.below(16));
    }
    art += "\r\n";
}

std::string makeArt(std::size_t bytes) {
    Random random;
    std::string art;
    // The spare 4096 bytes hold the last line's overshoot without a reallocation.
    art.reserve(bytes + 4096);
    int lines = 0;
    while (art.size() < bytes) {
        if (lines++ % 25 == 0) {
            art += random.below(2) == 0 ? "\x1b[2J" : "\x0c";
        }
        appendLine(art, random);
    }
    // Cuts to the exact size, possibly in the middle of a sequence.
    art.resize(bytes);
    return art;
}

double bestSeconds(const std::function<void()>& work) {
    double best = 1e30;
    for (int round = 0; round < 3; ++round) {
        const auto start = std::chrono::steady_clock::now();
        work();
        const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
        // The minimum is kept because other load on the machine can only lengthen a round.
        best = std::min(best, took.count());
    }
    return best;
}

unsigned checksum(const std::uint8_t* bytes, std::size_t size) {
    unsigned sum = 0;
    for (std::size_t i = 0; i < size; ++i) {
        sum = sum * 31 + bytes[i];
    }
    return sum;
}

unsigned runOurs(const std::string& art) {
    qv::PcScreen screen;
    unsigned sum = 0;
    {
        qv::TerminalInterpreter interpreter(screen, {0, 0, 80, 25}, 0);
        const auto* bytes = reinterpret_cast<const std::uint8_t*>(art.data());
        for (std::size_t at = 0; at < art.size(); at += kBlock) {
            interpreter.feed(bytes + at, std::min(kBlock, art.size() - at));
        }
        interpreter.flush();
        // 80 x 25 cells of two bytes, character and attribute, make 4000; they are read only after
        // the flush.
        sum = checksum(screen.visibleCells(), 4000);
    }
    return sum;
}

unsigned runLibvterm(const std::string& art) {
    VTerm* vt = vterm_new(25, 80);
    // With UTF-8 off, the bytes from B0h up count as single characters instead of broken multibyte
    // sequences.
    vterm_set_utf8(vt, 0);
    // Obtained before any input, so that the parsed stream updates a screen and is not merely
    // parsed.
    VTermScreen* vtScreen = vterm_obtain_screen(vt);
    vterm_screen_reset(vtScreen, 1);
    for (std::size_t at = 0; at < art.size(); at += kBlock) {
        vterm_input_write(vt, art.data() + at, std::min(kBlock, art.size() - at));
    }
    VTermScreenCell cell;
    // Positions count from zero, so this is the bottom right cell. Its character alone is the
    // result, which therefore cannot be compared with the checksum from runOurs.
    vterm_screen_get_cell(vtScreen, VTermPos{24, 79}, &cell);
    const unsigned sum = cell.chars[0];
    vterm_free(vt);
    return sum;
}

}  // namespace

int main(int argc, char** argv) {
    const int megabytes = argc > 1 ? std::max(1, std::atoi(argv[1])) : 50;
    const std::string art = makeArt(static_cast<std::size_t>(megabytes) * 1024 * 1024);
    // Collects the results of all six runs and is printed, so the compiler cannot discard the
    // measured work.
    unsigned sink = 0;
    const double ours = bestSeconds([&] { sink += runOurs(art); });
    const double theirs = bestSeconds([&] { sink += runLibvterm(art); });
    const double mb = static_cast<double>(art.size()) / (1024.0 * 1024.0);
    std::printf("stream: %.0f MB of mixed ANSI and AVATAR art (checksum %08x)\n", mb, sink);
    std::printf("TerminalInterpreter: %8.1f MB/s\n", mb / ours);
    std::printf("libvterm:            %8.1f MB/s\n", mb / theirs);
    // Seconds over seconds, so above 1 the interpreter is faster: 1.0 s against 0.5 s prints 2.00.
    std::printf("ratio:               %8.2f x\n", theirs / ours);
    return 0;
}
