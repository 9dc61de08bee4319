// utility_bench_run BIN_DIR WORK_DIR [RUNS [LI]]: qelutil TF and SM -P on boards
// of 1, 2 and 4 times the sizes of utility_bench_board, and LI on language
// files of 1, 2, 4 and 8 times the size of utility_bench_language, each
// beside its floor
// (utility_bench_floor: a plain read(2) of the same files; for the pack also
// the write of the kept bytes and the rename over the base). TF also runs
// beside utility_bench_bound, a bound below any indexer: the floor's reads,
// the cheapest test of every record of the file index and the write of the
// index. Program, floor and bound run in turns, RUNS times each (11 by
// default), and the medians of their wall times are compared with the
// floor's; the peak resident size is the largest ru_maxrss of a run. The
// programs' output goes to /dev/null.
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

extern char** environ;

namespace {

namespace fs = std::filesystem;
using Args = std::vector<std::string>;

struct Sample {
    double ms = 0;
    long peakKb = 0;
    bool ok = false;
};

// Runs args[0] with args, output to /dev/null, and times it to its end.
Sample runTimed(const Args& args) {
    std::vector<char*> argv;
    for (const std::string& arg : args) {
        argv.push_back(const_cast<char*>(arg.c_str()));
    }
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    Sample sample;
    const auto start = std::chrono::steady_clock::now();
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) {
        std::fprintf(stderr, "cannot run %s\n", argv[0]);
        return sample;
    }
    int status = 0;
    struct rusage usage = {};
    if (wait4(pid, &status, 0, &usage) != pid) {
        return sample;
    }
    const auto end = std::chrono::steady_clock::now();
    sample.ms = std::chrono::duration<double, std::milli>(end - start).count();
    sample.peakKb = usage.ru_maxrss;
    sample.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    if (!sample.ok) {
        std::fprintf(stderr, "%s failed\n", argv[0]);
    }
    return sample;
}

struct Summary {
    double medianMs = 0;
    long peakKb = 0;
};

Summary summarise(std::vector<Sample> samples) {
    std::sort(samples.begin(), samples.end(),
              [](const Sample& a, const Sample& b) { return a.ms < b.ms; });
    Summary summary;
    const std::size_t n = samples.size();
    summary.medianMs = n % 2 ? samples[n / 2].ms : (samples[n / 2 - 1].ms + samples[n / 2].ms) / 2;
    for (const Sample& s : samples) {
        summary.peakKb = std::max(summary.peakKb, s.peakKb);
    }
    return summary;
}

// One comparison: a program and its floor, each with what must be put back
// before every run of it.
struct Case {
    std::string label;
    Args program;
    Args floor;
    fs::path restoreFrom;  // copied over restoreTo before each run, when set
    fs::path restoreTo;
    Args bound;  // a bound below any program that does the job, when there is one
};

void restore(const Case& c) {
    if (!c.restoreFrom.empty()) {
        fs::copy_file(c.restoreFrom, c.restoreTo, fs::copy_options::overwrite_existing);
    }
}

bool measure(const Case& c, int runs, int scale) {
    std::vector<const Args*> commands = {&c.program, &c.floor};
    if (!c.bound.empty()) {
        commands.push_back(&c.bound);
    }
    std::vector<std::vector<Sample>> samples(commands.size());
    for (int run = 0; run < runs; ++run) {
        // Each run starts with another of the commands, so that a change in
        // the machine's load falls on all of them alike.
        for (std::size_t turn = 0; turn < commands.size(); ++turn) {
            const std::size_t which = (turn + std::size_t(run)) % commands.size();
            restore(c);
            Sample s = runTimed(*commands[which]);
            if (!s.ok) {
                return false;
            }
            samples[which].push_back(s);
        }
    }
    const Summary p = summarise(samples[0]);
    const Summary f = summarise(samples[1]);
    std::printf("%-6s %dx %10.2f %10.2f %7.2f %12ld %10ld", c.label.c_str(), scale, p.medianMs,
                f.medianMs, p.medianMs / f.medianMs, p.peakKb, f.peakKb);
    if (samples.size() > 2) {
        const Summary b = summarise(samples[2]);
        std::printf(" %10.2f %7.2f", b.medianMs, b.medianMs / f.medianMs);
    }
    std::printf("\n");
    std::fflush(stdout);
    return true;
}

bool benchScale(const fs::path& bin, const fs::path& work, int scale, int runs) {
    const fs::path board = work / ("x" + std::to_string(scale));
    if (!runTimed({(bin / "utility_bench_board").string(), board.string(), std::to_string(scale)})
             .ok) {
        return false;
    }
    const fs::path base = board / "c/sig/VELLUMAR.SDB";
    const fs::path original = board / "original.sdb";
    fs::copy_file(base, original, fs::copy_options::overwrite_existing);
    setenv("PROBOARD", (board / "pb").c_str(), 1);
    setenv("DOSDRIVE_C", (board / "c").c_str(), 1);

    const std::string qelutil = (bin / "qelutil").string();
    const std::string floor = (bin / "utility_bench_floor").string();
    const Args packArgs = {qelutil, "SM", "-P"};
    // One pack first: the floor writes as many bytes as the pack keeps.
    if (!runTimed(packArgs).ok) {
        return false;
    }
    const std::string kept = std::to_string(fs::file_size(base));
    fs::copy_file(original, base, fs::copy_options::overwrite_existing);

    // One index first: the bound writes as many bytes as the index holds.
    if (!runTimed({qelutil, "TF"}).ok) {
        return false;
    }
    const std::string list = (board / "c/txt/TOPFILES.ASC").string();
    const std::string fileIndex = (board / "pb/FILESIDX.PB").string();
    const fs::path topIndex = board / "pb/TOPFILES.IDX";
    const Case topFiles{"TF",
                        {qelutil, "TF"},
                        {floor, list, fileIndex},
                        {},
                        {},
                        {(bin / "utility_bench_bound").string(), list, fileIndex, topIndex.string(),
                         std::to_string(fs::file_size(topIndex))}};
    const Case pack{
        "SM -P",
        packArgs,
        {floor, "--pack", base.string(), kept, (board / "c/users/USERSIDX.BBS").string()},
        original,
        base,
        {}};
    const bool ok = measure(topFiles, runs, scale) && measure(pack, runs, scale);
    fs::remove_all(board);
    return ok;
}

// LI of a language file of scale times the base size, beside a plain read of
// the file.
bool benchLanguage(const fs::path& bin, const fs::path& work, int scale, int runs) {
    const fs::path board = work / ("lx" + std::to_string(scale));
    if (!runTimed(
             {(bin / "utility_bench_language").string(), board.string(), std::to_string(scale)})
             .ok) {
        return false;
    }
    setenv("PROBOARD", board.c_str(), 1);
    const Case language{"LI",
                        {(bin / "qelutil").string(), "LI", "ENGLISH"},
                        {(bin / "utility_bench_floor").string(), (board / "ENGLISH.PBL").string()},
                        {},
                        {},
                        {}};
    const bool ok = measure(language, runs, scale);
    fs::remove_all(board);
    return ok;
}

// Other work on the machine slows the program and its floor unequally, so
// the run says how loaded the machine was.
void printLoad(const char* when) {
    double load[3] = {0, 0, 0};
    if (getloadavg(load, 3) == 3) {
        std::printf("load average %s: %.2f %.2f %.2f on %ld processors\n", when, load[0], load[1],
                    load[2], sysconf(_SC_NPROCESSORS_ONLN));
    }
}

}  // namespace

int main(int argc, char** argv) {
    const int runs = argc >= 4 ? std::atoi(argv[3]) : 11;
    // "LI" as the fourth argument runs LI alone.
    const bool languageOnly = argc == 5 && std::string(argv[4]) == "LI";
    if (argc < 3 || argc > 5 || runs < 1 || (argc == 5 && !languageOnly)) {
        std::fprintf(stderr, "usage: utility_bench_run BIN_DIR WORK_DIR [RUNS [LI]]\n");
        return 2;
    }
    setenv("LC_ALL", "C", 1);
    std::printf("qelutil against a plain read(2) of its input files in 64 KB blocks\n");
    std::printf("(scale 1x: 500000 file records, 5000 list lines, 200000 signatures and users)\n");
    std::printf("median wall time of %d runs each, in turns; peak RSS the largest of the runs\n",
                runs);
    printLoad("before");
    std::printf("%-9s %10s %10s %7s %12s %10s %10s %7s\n", "mode", "qelutil ms", "floor ms",
                "ratio", "qelutil KB", "floor KB", "bound ms", "ratio");
    for (int scale : {1, 2, 4}) {
        if (!languageOnly && !benchScale(argv[1], argv[2], scale, runs)) {
            return 1;
        }
    }
    std::printf("(LI scale 1x: a language file of 8000 prompts, about 8 MB)\n");
    for (int scale : {1, 2, 4, 8}) {
        if (!benchLanguage(argv[1], argv[2], scale, runs)) {
            return 1;
        }
    }
    printLoad("after");
    return 0;
}
