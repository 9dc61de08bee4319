// bench-module-g BOARD GS: the g command of the console build (write the list
// of tagged files in the system directory, hand its command over, delete the
// list, draw the screen again) on a board whose system directory holds 0,
// 1 000, 5 000 and 20 000 other files (lock files of as many nodes would
// stand there). Every entry is tagged (s), then g is pressed GS times; each
// g is timed from the moment the module reads its key to the moment it
// reads the next one. Prints the median and the 99th percentile of each
// size, and the median's ratio to that of the directory without other files.
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "bench/module/InstantClock.h"
#include "bindings/console/ConsoleHost.h"
#include "input/ConsoleKeySource.h"
#include "localfiles/LocalFileServices.h"
#include "module/Quorvik.h"
#include "platform/PcScreen.h"
#include "terminal/TerminalKeyboard.h"
#include "terminal/TerminalPresenter.h"

namespace {

using Clock = std::chrono::steady_clock;

// s, then g as often as asked, then Esc; the moment each g is read is kept.
class TaggedGets : public qv::ByteSource {
  public:
    explicit TaggedGets(int gets) : keys_("s" + std::string(static_cast<std::size_t>(gets), 'g')) {
        keys_ += '\x1b';
    }
    int read(int) override {
        if (next_ >= keys_.size()) {
            return kEnd;
        }
        const char key = keys_[next_++];
        if (key == 'g' || key == '\x1b') {
            moments_.push_back(Clock::now());
        }
        return static_cast<unsigned char>(key);
    }
    // The time of each g, from its key to the next key, in milliseconds.
    std::vector<double> getTimes() const {
        std::vector<double> times;
        for (std::size_t i = 1; i < moments_.size(); ++i) {
            times.push_back(
                std::chrono::duration<double, std::milli>(moments_[i] - moments_[i - 1]).count());
        }
        return times;
    }

  private:
    std::string keys_;
    std::size_t next_ = 0;
    std::vector<Clock::time_point> moments_;
};

std::vector<double> runGets(const std::string& board, int gets) {
    qv::LocalFileServices files;
    qv::PcScreen screen;
    InstantClock clock;
    TaggedGets keys(gets);
    qv::StringSink sink;
    qv::TerminalPresenter presenter(sink, qv::GlyphEncoding::kUtf8);
    qv::TerminalKeyboard keyboard(keys, clock);
    qv::ConsoleHost host(screen, presenter, keyboard, files, clock, board);
    if (qv::runQuorvik(host, qv::makeConsoleKeySource) != 0) {
        std::fprintf(stderr, "bench-module-g: the module did not start on %s\n", board.c_str());
        std::exit(1);
    }
    return keys.getTimes();
}

double percentile(std::vector<double> values, double p) {
    std::sort(values.begin(), values.end());
    const std::size_t at = static_cast<std::size_t>(p / 100.0 * double(values.size() - 1) + 0.5);
    return values[std::min(at, values.size() - 1)];
}

// Empty files named as lock files, up to count in all.
void addOtherFiles(const std::string& board, int from, int count) {
    for (int i = from; i < count; ++i) {
        char name[32];
        std::snprintf(name, sizeof name, "/node-%05d.lock", i);
        std::ofstream(board + name);
    }
}

}  // namespace

int main(int argc, char** argv) {
    const int gets = argc == 3 ? std::atoi(argv[2]) : 0;
    if (argc != 3 || gets < 2) {
        std::fprintf(stderr, "usage: bench-module-g BOARD GS (GS at least 2)\n");
        return 2;
    }
    const std::string board = argv[1];
    setenv("PROBOARD", board.c_str(), 1);
    setenv("DOSDRIVE_C", board.c_str(), 1);
    std::printf("g in quorvik-console's module, every entry tagged, %d times a size\n", gets);
    std::printf("%12s %10s %10s %8s\n", "other files", "median ms", "p99 ms", "ratio");
    double base = 0;
    int made = 0;
    for (int others : {0, 1000, 5000, 20000}) {
        addOtherFiles(board, made, others);
        made = others;
        runGets(board, 20);  // warm the caches
        const std::vector<double> times = runGets(board, gets);
        const double median = percentile(times, 50);
        base = others == 0 ? median : base;
        std::printf("%12d %10.3f %10.3f %8.2f\n", others, median, percentile(times, 99),
                    median / base);
        std::fflush(stdout);
    }
    return 0;
}
