// bench-callers BIN_DIR BOARD CALLERS IDLE_SECONDS THINK_MS [--old-host]:
// many callers at once on one board, behind systemd-socket-activate on a
// loopback port as the systemd units run them (bbshost --telnet --node auto,
// one process a caller). All connect at the same moment; once every first
// screen is drawn they stay idle for IDLE_SECONDS, while the processor time
// of all sessions is read from /proc (schedstat) and their proportional set
// sizes (smaps_rollup); then each moves down, tags, turns a page, presses g
// and leaves, thinking a while before each key (a pause drawn from 0 to
// THINK_MS milliseconds; 0: every caller's keys at the same moment). A key's
// screen update is timed from the key's send to the moment the caller's
// screen (the system's own interpreter, fed what arrived) shows its effect.
// Every session must end and every g be in the menu log.
//
// The floor is cat(1) behind the same listener: the same idle callers, its
// memory, and a byte's round trip in place of a key's update. --old-host
// leaves out the node options, for a host from before them (all its
// sessions are node 1; its g are not checked).
#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "console/TerminalInterpreter.h"
#include "platform/PcScreen.h"
#include "terminal/TerminalGlyphs.h"
#include "tests/dist/SocketActivation.h"
#include "tests/dist/TelnetCaller.h"

namespace {

using Clock = std::chrono::steady_clock;
using qv::SocketActivation;
using qv::TelnetCaller;

constexpr std::uint8_t kHighColour = 30;
// The sample board's tag mark, 16, as a code page 437 caller is sent it: a
// byte of the board's data below 20h goes out as its printable stand-in.
const std::uint8_t kTagChar =
    static_cast<std::uint8_t>(qv::terminalGlyph(16, qv::GlyphEncoding::kCp437).front());

// Threads that wait for each other: the last of count to arrive lets all go.
class Barrier {
  public:
    explicit Barrier(int count) : left_(count) {}
    void arriveAndWait() {
        std::unique_lock<std::mutex> lock(mutex_);
        if (--left_ == 0) {
            all_.notify_all();
            return;
        }
        all_.wait(lock, [this] { return left_ == 0; });
    }

  private:
    std::mutex mutex_;
    std::condition_variable all_;
    int left_;
};

double milliseconds(Clock::duration d) {
    return std::chrono::duration<double, std::milli>(d).count();
}

// What the caller's terminal shows, fed as the bytes arrive.
class CallerView {
  public:
    // Takes in what arrived since the last look.
    void catchUp(const std::string& data) {
        interpreter_.feed(reinterpret_cast<const std::uint8_t*>(data.data()) + fed_,
                          data.size() - fed_);
        interpreter_.flush();
        fed_ = data.size();
    }
    std::uint8_t ch(int column, int row) const { return cell(column, row)[0]; }
    std::uint8_t attribute(int column, int row) const { return cell(column, row)[1]; }
    std::string rowText(int row) const {
        std::string text;
        for (int column = 1; column <= 80; ++column) {
            text += static_cast<char>(ch(column, row));
        }
        return text;
    }

  private:
    const std::uint8_t* cell(int column, int row) const {
        return screen_.visibleCells() + ((row - 1) * 80 + (column - 1)) * 2;
    }

    qv::PcScreen screen_;
    qv::TerminalInterpreter interpreter_{screen_, qv::WindowRect{0, 0, 80, 25}, 0};
    std::size_t fed_ = 0;
};

// One key and what its update shows once it is complete.
struct Step {
    const char* name;
    std::string key;
    std::function<bool(const CallerView&, const std::string& sinceKey)> done;
};

struct CallerResult {
    bool ok = false;
    std::string failure;
    std::map<std::string, double> keyMilliseconds;
};

bool contains(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

// The sample board's key help line, the last of a whole screen, has been
// sent.
bool keyHelpDrawn(const std::string& data) {
    return contains(data, "quorvik");
}

// The module's steps: down, tag, the next page (Right), g (the request and
// the redraw after it).
std::vector<Step> moduleSteps(const std::string& firstRow) {
    return {
        {"down", "\x1b[B",
         [](const CallerView& v, const std::string&) { return v.attribute(1, 4) == kHighColour; }},
        {"tag", " ",
         [](const CallerView& v, const std::string&) {
             return v.ch(16, 4) == kTagChar && v.ch(17, 4) == kTagChar;
         }},
        {"page", "\x1b[C",
         [firstRow](const CallerView& v, const std::string&) {
             return v.attribute(1, 3) == kHighColour && v.rowText(3) != firstRow;
         }},
        {"g", "g", [](const CallerView&, const std::string& since) { return keyHelpDrawn(since); }},
    };
}

// Each session's processor time in nanoseconds, and its proportional set
// size in kilobytes.
struct SessionCost {
    std::uint64_t cpuNanoseconds = 0;
    std::uint64_t pssKilobytes = 0;
};

SessionCost costOf(pid_t pid) {
    SessionCost cost;
    const std::string proc = "/proc/" + std::to_string(pid);
    std::ifstream(proc + "/schedstat") >> cost.cpuNanoseconds;
    std::ifstream rollup(proc + "/smaps_rollup");
    for (std::string line; std::getline(rollup, line);) {
        if (line.rfind("Pss:", 0) == 0) {
            cost.pssKilobytes = std::stoull(line.substr(4));
        }
    }
    return cost;
}

std::map<pid_t, SessionCost> costsOf(const std::vector<pid_t>& sessions) {
    std::map<pid_t, SessionCost> costs;
    for (pid_t pid : sessions) {
        costs[pid] = costOf(pid);
    }
    return costs;
}

struct Idle {
    double corePercent = 0;
    double pssKilobytesEach = 0;
    std::size_t sessions = 0;
};

// Over idleSeconds: the sessions' share of one core, and their memory.
Idle measureIdle(const SocketActivation& listener, int idleSeconds) {
    const std::vector<pid_t> sessions = listener.sessions();
    const std::map<pid_t, SessionCost> before = costsOf(sessions);
    const auto start = Clock::now();
    std::this_thread::sleep_for(std::chrono::seconds(idleSeconds));
    const std::map<pid_t, SessionCost> after = costsOf(sessions);
    const double wall = milliseconds(Clock::now() - start) * 1e6;
    Idle idle;
    idle.sessions = sessions.size();
    std::uint64_t cpu = 0;
    std::uint64_t pss = 0;
    for (const auto& [pid, cost] : after) {
        // A session that has ended meanwhile reads as nothing.
        if (cost.cpuNanoseconds >= before.at(pid).cpuNanoseconds) {
            cpu += cost.cpuNanoseconds - before.at(pid).cpuNanoseconds;
        }
        pss += cost.pssKilobytes;
    }
    idle.corePercent = 100.0 * static_cast<double>(cpu) / wall;
    idle.pssKilobytesEach = sessions.empty() ? 0 : static_cast<double>(pss) / sessions.size();
    return idle;
}

double percentile(std::vector<double> values, double p) {
    if (values.empty()) {
        return 0;
    }
    std::sort(values.begin(), values.end());
    const auto at = static_cast<std::size_t>(p / 100.0 * static_cast<double>(values.size() - 1));
    return values[at];
}

void printLatencies(const char* what, const std::vector<double>& values) {
    std::printf("  %-10s n %5zu  p50 %7.2f ms  p99 %7.2f ms  max %7.2f ms\n", what, values.size(),
                percentile(values, 50), percentile(values, 99), percentile(values, 100));
}

struct Run {
    std::vector<CallerResult> results;
    Idle idle;
    double startSeconds = 0;  // until every first screen was drawn
};

// Where every caller waits while the idle cost is measured.
struct IdlePause {
    explicit IdlePause(int callers) : drawn(callers + 1), measured(callers + 1) {}
    // For a caller whose first screen is drawn: until the measurement is done.
    void wait() {
        drawn.arriveAndWait();
        measured.arriveAndWait();
    }
    Barrier drawn;
    Barrier measured;
};

// Runs every caller's script on its own thread; between the first screen
// and the keys all wait while the idle cost is measured.
Run runCallers(const SocketActivation& listener, int callers, int idleSeconds,
               const std::function<CallerResult(TelnetCaller&, IdlePause&, unsigned)>& script) {
    Run run;
    run.results.resize(static_cast<std::size_t>(callers));
    IdlePause pause(callers);
    std::vector<std::thread> threads;
    const auto start = Clock::now();
    for (int i = 0; i < callers; ++i) {
        threads.emplace_back([&, i] {
            TelnetCaller caller(listener.port());
            run.results[static_cast<std::size_t>(i)] =
                script(caller, pause, static_cast<unsigned>(i));
        });
    }
    pause.drawn.arriveAndWait();
    run.startSeconds = milliseconds(Clock::now() - start) / 1000;
    run.idle = measureIdle(listener, idleSeconds);
    pause.measured.arriveAndWait();
    for (std::thread& thread : threads) {
        thread.join();
    }
    return run;
}

// The host's script: first screen, the barrier, the steps, Esc and the end.
CallerResult hostScript(TelnetCaller& caller, IdlePause& pause, int thinkMilliseconds,
                        unsigned seed) {
    CallerResult result;
    std::mt19937 random(seed);
    std::uniform_int_distribution<int> think(0, thinkMilliseconds);
    CallerView view;
    const bool first = caller.connected() && caller.receiveUntil(keyHelpDrawn);
    view.catchUp(caller.received());
    const std::string firstRow = view.rowText(3);
    pause.wait();
    if (!first) {
        result.failure = "no first screen";
        return result;
    }
    for (const Step& step : moduleSteps(firstRow)) {
        std::this_thread::sleep_for(std::chrono::milliseconds(think(random)));
        const std::size_t mark = caller.received().size();
        const auto sent = Clock::now();
        caller.send(step.key);
        const bool done = caller.receiveUntil([&](const std::string& data) {
            view.catchUp(data);
            return step.done(view, data.substr(mark));
        });
        if (!done) {
            result.failure = std::string("no update after ") + step.name;
            return result;
        }
        result.keyMilliseconds[step.name] = milliseconds(Clock::now() - sent);
    }
    caller.send("\x1b");
    result.ok = caller.waitForEnd();
    if (!result.ok) {
        result.failure = "no end after Esc";
    }
    return result;
}

// cat's script: a round trip, so that it runs, the barrier, a byte's round
// trip timed, and the end.
CallerResult catScript(TelnetCaller& caller, IdlePause& pause, unsigned) {
    CallerResult result;
    caller.send("a");
    const bool running = caller.connected() && caller.receiveUntil([](const std::string& data) {
        return contains(data, "a");
    });
    pause.wait();
    const auto sent = Clock::now();
    caller.send("x");
    result.ok =
        running && caller.receiveUntil([](const std::string& data) { return contains(data, "x"); });
    result.keyMilliseconds["echo"] = milliseconds(Clock::now() - sent);
    return result;
}

// The g requests in the menu log and the entries they listed.
std::size_t requestsWithOneEntry(const std::string& menuLog, std::size_t& requests) {
    std::ifstream log(menuLog);
    std::vector<int> listed;
    for (std::string line; std::getline(log, line);) {
        if (line.rfind("32 /F=@", 0) == 0) {
            listed.push_back(0);
        } else if (line.rfind("  ", 0) == 0 && !listed.empty()) {
            ++listed.back();
        }
    }
    requests = listed.size();
    return static_cast<std::size_t>(std::count(listed.begin(), listed.end(), 1));
}

int report(const char* what, const Run& run, int callers) {
    std::map<std::string, std::vector<double>> byKey;
    std::vector<double> all;
    int failed = 0;
    for (const CallerResult& result : run.results) {
        if (!result.ok) {
            ++failed;
            if (failed <= 5) {
                std::printf("  failed: %s\n", result.failure.c_str());
            }
        }
        for (const auto& [key, ms] : result.keyMilliseconds) {
            byKey[key].push_back(ms);
            all.push_back(ms);
        }
    }
    std::printf("%s: %d callers, %d ended as they should, all first screens in %.2f s\n", what,
                callers, callers - failed, run.startSeconds);
    std::printf("  idle: %zu sessions, %.3f %% of one core, PSS %.0f KB each\n", run.idle.sessions,
                run.idle.corePercent, run.idle.pssKilobytesEach);
    for (const auto& [key, values] : byKey) {
        printLatencies(key.c_str(), values);
    }
    if (byKey.size() > 1) {
        printLatencies("all keys", all);
    }
    return failed;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 6) {
        std::fprintf(stderr,
                     "usage: bench-callers BIN_DIR BOARD CALLERS IDLE_SECONDS THINK_MS "
                     "[--old-host]\n");
        return 2;
    }
    const std::string bin = argv[1];
    const std::string board = argv[2];
    const int callers = std::atoi(argv[3]);
    const int idleSeconds = std::atoi(argv[4]);
    const int thinkMilliseconds = std::atoi(argv[5]);
    const bool oldHost = argc > 6 && std::string(argv[6]) == "--old-host";
    if (!SocketActivation::available()) {
        std::fprintf(stderr, "bench-callers: %s is missing\n", SocketActivation::kProgram);
        return 1;
    }
    const std::string menuLog = board + "/bench-menu.log";
    std::remove(menuLog.c_str());
    std::vector<std::string> host = {bin + "/bbshost", "--telnet", "--sysdir", board,
                                     "--menu-log",     menuLog};
    if (!oldHost) {
        host.insert(host.end(), {"--node", "auto", "--nodes", "1-" + std::to_string(callers)});
    }
    host.push_back(bin + "/quorvik.so");
    const std::string errors = board + "/bench-errors.txt";

    int failed = 0;
    {
        SocketActivation listener(host, {"DOSDRIVE_C=" + board}, errors);
        if (!listener.listening()) {
            std::fprintf(stderr, "bench-callers: the listener did not start\n");
            return 1;
        }
        const Run run =
            runCallers(listener, callers, idleSeconds,
                       [thinkMilliseconds](TelnetCaller& caller, IdlePause& pause, unsigned seed) {
                           return hostScript(caller, pause, thinkMilliseconds, seed);
                       });
        listener.waitForSessions();
        failed += report("bbshost", run, callers);
        std::size_t requests = 0;
        const std::size_t single = requestsWithOneEntry(menuLog, requests);
        std::printf("  g requests in the menu log: %zu, each with its one tagged entry: %zu\n",
                    requests, single);
        if (!oldHost && (requests != static_cast<std::size_t>(callers) || single != requests)) {
            ++failed;
        }
    }
    {
        SocketActivation listener({"/bin/cat"}, {}, errors);
        const Run run = runCallers(listener, callers, idleSeconds, catScript);
        listener.waitForSessions();
        report("cat (floor)", run, callers);
    }
    return failed == 0 ? 0 : 1;
}
