// bench-module-startup ENTRIES RUNS: times a whole run of the module that
// ends at once (Esc) on a TOPFILES.IDX of ENTRIES records: loading the list,
// the settings, the first screen presented to a terminal (a string here),
// the exit and the destruction of the list. The baseline reads the same
// file once, in one block, through the same file binding. Prints the median
// of RUNS runs of each and their ratio.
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
#include "formats/TopFilesIndex.h"
#include "input/ConsoleKeySource.h"
#include "localfiles/LocalFileServices.h"
#include "module/Quorvik.h"
#include "platform/PcScreen.h"
#include "terminal/TerminalKeyboard.h"
#include "terminal/TerminalPresenter.h"

namespace {

using Clock = std::chrono::steady_clock;

class EscOnly : public qv::ByteSource {
  public:
    int read(int) override { return sent_++ == 0 ? 0x1B : kEnd; }

  private:
    int sent_ = 0;
};

void writeIndex(const std::string& path, int entries) {
    std::vector<char> bytes;
    bytes.reserve(static_cast<std::size_t>(entries) * qv::topfiles::kRecordSize);
    for (int i = 1; i <= entries; ++i) {
        const auto downloads = static_cast<std::uint16_t>(65535 - i % 65535);
        const qv::topfiles::Record record =
            qv::topfiles::encode(downloads, 1, "F" + std::to_string(i) + ".ZIP",
                                 "Entry " + std::to_string(i) + " of the benchmark list   ");
        bytes.insert(bytes.end(), record.begin(), record.end());
    }
    std::ofstream(path, std::ios::binary)
        .write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

double secondsSince(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

double readOnce(qv::FileServices& files, const std::string& path) {
    Clock::time_point start = Clock::now();
    std::unique_ptr<qv::Stream> stream = files.open(path, "rb");
    std::vector<char> buffer(static_cast<std::size_t>(std::filesystem::file_size(path)));
    std::size_t got = stream ? stream->read(buffer.data(), buffer.size()) : 0;
    stream.reset();
    double seconds = secondsSince(start);
    if (got != buffer.size()) {
        std::fprintf(stderr, "short read\n");
    }
    return seconds;
}

double moduleRun(qv::FileServices& files, const std::string& directory) {
    qv::PcScreen screen;
    InstantClock clock;
    EscOnly keys;
    qv::StringSink sink;
    qv::TerminalPresenter presenter(sink, qv::GlyphEncoding::kUtf8);
    qv::TerminalKeyboard keyboard(keys, clock);
    qv::ConsoleHost host(screen, presenter, keyboard, files, clock, directory);
    Clock::time_point start = Clock::now();
    std::int16_t result = qv::runQuorvik(host, qv::makeConsoleKeySource);
    double seconds = secondsSince(start);
    if (result != 0) {
        std::fprintf(stderr, "the module did not start\n");
    }
    return seconds;
}

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
    int entries = argc > 1 ? std::atoi(argv[1]) : 100000;
    int runs = argc > 2 ? std::max(1, std::atoi(argv[2])) : 15;
    std::string directory =
        (std::filesystem::temp_directory_path() / ("qv-bench-" + std::to_string(::getpid())))
            .string();
    std::filesystem::create_directories(directory);
    std::string index = directory + "/TOPFILES.IDX";
    writeIndex(index, entries);

    qv::LocalFileServices files;
    std::vector<double> baseline, module;
    readOnce(files, index);  // warm the page cache for both
    for (int run = 0; run < runs; ++run) {
        baseline.push_back(readOnce(files, index));
        module.push_back(moduleRun(files, directory));
    }
    std::filesystem::remove_all(directory);

    double base = median(baseline);
    double start = median(module);
    std::printf("TOPFILES.IDX of %d entries (%d bytes), median of %d runs\n", entries,
                entries * static_cast<int>(qv::topfiles::kRecordSize), runs);
    std::printf("  read the file once:      %9.3f ms\n", base * 1e3);
    std::printf("  module start-up and Esc: %9.3f ms\n", start * 1e3);
    std::printf("  ratio:                   %9.1f x\n", start / base);
    return 0;
}
