// bench-screen BIN_DIR [BEFORE_BIN_DIR]: the bytes a caller receives for
// each step of a browse through a board of 100 entries (20 a page): the
// first screen, Down, Space, End, Down and Up across the wrap, Home, page
// Right twice, page Left. bbshost of BIN_DIR for ANSI, AVATAR/0 and
// AVATAR/0+ callers, beside ncurses drawing the same screens (TERM=pcansi,
// default colours) and a lower bound of each step for ANSI and AVATAR, each
// step ending with the cursor where the module's is; with
// BEFORE_BIN_DIR, another build's host beside them. Prints the table, the
// ratios against the targets (ANSI at most 0.8 times ncurses on every step,
// ANSI and AVATAR summed over the steps after the first at most 1.15 times
// their bound), and the seconds a page turn takes at 2400, 9600 and 33600
// bits a second (ten bits a byte).
#include <cstdio>
#include <string>
#include <vector>

#include "bench/screen/BenchBoard.h"
#include "bench/screen/CursesSteps.h"
#include "bench/screen/HostSteps.h"
#include "bench/screen/LowerBound.h"

namespace {

const std::vector<qv::Step> kSteps = {
    {"first screen", ""},    {"Down inside a page", "\x1b[B"},   {"Space (tag, then down)", " "},
    {"End", "\x1b[K"},       {"Down across the wrap", "\x1b[B"}, {"Up across the wrap", "\x1b[A"},
    {"Home", "\x1b[H"},      {"page Right", "\x1b[C"},           {"page Right again", "\x1b[C"},
    {"page Left", "\x1b[D"},
};
constexpr std::size_t kPageTurn = 7;
constexpr double kTargetAgainstCurses = 0.8;
constexpr double kTargetAgainstBound = 1.15;

struct Column {
    std::string title;
    std::vector<std::size_t> bytes;  // one a step, empty when not measured
};

std::vector<std::size_t> bytesOf(const std::vector<qv::StepResult>& results) {
    std::vector<std::size_t> bytes;
    for (const qv::StepResult& result : results) {
        bytes.push_back(result.bytes);
    }
    return bytes;
}

std::vector<std::size_t> boundOf(qv::TerminalKind kind,
                                 const std::vector<qv::StepResult>& results) {
    qv::LowerBound bound(kind);
    std::vector<std::size_t> bytes;
    qv::ScreenImage before;
    for (const qv::StepResult& result : results) {
        bytes.push_back(bound.step(before, result.screen, result.cursor));
        before = result.screen;
    }
    return bytes;
}

std::size_t afterFirst(const std::vector<std::size_t>& bytes) {
    std::size_t sum = 0;
    for (std::size_t i = 1; i < bytes.size(); ++i) {
        sum += bytes[i];
    }
    return sum;
}

void printTable(const std::vector<Column>& columns) {
    std::printf("%-32s", "step");
    for (const Column& column : columns) {
        std::printf(" %12s", column.title.c_str());
    }
    std::printf("\n");
    for (std::size_t step = 0; step < kSteps.size(); ++step) {
        std::printf("%-32s", kSteps[step].name);
        for (const Column& column : columns) {
            if (column.bytes.size() == kSteps.size()) {
                std::printf(" %12zu", column.bytes[step]);
            } else {
                std::printf(" %12s", "-");
            }
        }
        std::printf("\n");
    }
    std::printf("%-32s", "steps after the first, summed");
    for (const Column& column : columns) {
        if (column.bytes.size() == kSteps.size()) {
            std::printf(" %12zu", afterFirst(column.bytes));
        } else {
            std::printf(" %12s", "-");
        }
    }
    std::printf("\n");
}

double ratio(std::size_t a, std::size_t b) {
    return b == 0 ? 0.0 : static_cast<double>(a) / static_cast<double>(b);
}

// Prints the ratios against the targets; false when one is missed.
bool checkTargets(const std::vector<std::size_t>& ansi, const std::vector<std::size_t>& curses,
                  const std::vector<std::size_t>& ansiBound, const std::vector<std::size_t>& avatar,
                  const std::vector<std::size_t>& avatarBound) {
    bool met = true;
    std::printf("\nANSI against ncurses (target at most %.2f):", kTargetAgainstCurses);
    for (std::size_t step = 0; step < ansi.size(); ++step) {
        const double r = ratio(ansi[step], curses[step]);
        met = met && r <= kTargetAgainstCurses;
        std::printf(" %.2f", r);
    }
    const double ansiSum = ratio(afterFirst(ansi), afterFirst(ansiBound));
    const double avatarSum = ratio(afterFirst(avatar), afterFirst(avatarBound));
    met = met && ansiSum <= kTargetAgainstBound && avatarSum <= kTargetAgainstBound;
    std::printf(
        "\nsummed after the first, against the bound (target at most %.2f): "
        "ANSI %.3f, AVATAR %.3f\n",
        kTargetAgainstBound, ansiSum, avatarSum);
    std::printf("targets %s\n", met ? "met" : "MISSED");
    return met;
}

void printPageTurn(const std::vector<Column>& columns) {
    std::printf("\nseconds for a page turn (%s), ten bits a byte:\n", kSteps[kPageTurn].name);
    std::printf("%-32s", "bits a second");
    for (int speed : {2400, 9600, 33600}) {
        std::printf(" %8d", speed);
    }
    std::printf("\n");
    for (const Column& column : columns) {
        if (column.bytes.size() != kSteps.size()) {
            continue;
        }
        std::printf("%-32s", column.title.c_str());
        for (int speed : {2400, 9600, 33600}) {
            std::printf(" %8.3f", static_cast<double>(column.bytes[kPageTurn]) * 10.0 / speed);
        }
        std::printf("\n");
    }
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: bench-screen BIN_DIR [BEFORE_BIN_DIR]\n");
        return 2;
    }
    const qv::BenchBoard board;
    const std::string bin = argv[1];
    const auto ansi = qv::runHostSteps(bin, board.path(), "ansi", kSteps);
    const auto avatar = qv::runHostSteps(bin, board.path(), "avatar", kSteps);
    const auto avatarPlus = qv::runHostSteps(bin, board.path(), "avatar+", kSteps);
    if (ansi.size() != kSteps.size() || avatar.size() != kSteps.size()) {
        std::fprintf(stderr, "bench-screen: bbshost of %s did not serve the steps\n", bin.c_str());
        return 1;
    }
    const std::vector<std::size_t> curses = qv::cursesSteps(ansi);
    if (curses.size() != kSteps.size()) {
        std::fprintf(stderr, "bench-screen: ncurses cannot draw for TERM=pcansi\n");
        return 1;
    }
    std::vector<Column> columns = {
        {"host ANSI", bytesOf(ansi)},
        {"ncurses", curses},
        {"ANSI bound", boundOf(qv::TerminalKind::kAnsi, ansi)},
        {"host AVATAR", bytesOf(avatar)},
        {"AVATAR bound", boundOf(qv::TerminalKind::kAvatar, avatar)},
        {"host AVATAR+", bytesOf(avatarPlus)},
    };
    if (argc > 2) {
        columns.push_back(
            {"before ANSI", bytesOf(qv::runHostSteps(argv[2], board.path(), "ansi", kSteps))});
        columns.push_back(
            {"before AVATAR", bytesOf(qv::runHostSteps(argv[2], board.path(), "avatar", kSteps))});
    }
    printTable(columns);
    const bool met = checkTargets(columns[0].bytes, columns[1].bytes, columns[2].bytes,
                                  columns[3].bytes, columns[4].bytes);
    printPageTurn(columns);
    return met ? 0 : 1;
}
