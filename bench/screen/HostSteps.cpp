#include "bench/screen/HostSteps.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>

#include "console/TerminalInterpreter.h"
#include "platform/PcScreen.h"

extern char** environ;

namespace qv {

namespace {

// An update is one write; once the line has been quiet this long after its
// first byte, the step is over. The first byte may take a while (the start).
constexpr int kQuietMilliseconds = 150;
constexpr int kFirstByteMilliseconds = 10000;

class HostProcess {
  public:
    HostProcess(const std::vector<std::string>& arguments) {
        int toHost[2];
        int fromHost[2];
        if (pipe2(toHost, O_CLOEXEC) != 0 || pipe2(fromHost, O_CLOEXEC) != 0) {
            return;
        }
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, toHost[0], 0);
        posix_spawn_file_actions_adddup2(&actions, fromHost[1], 1);
        posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
        std::vector<std::string> all = arguments;
        std::vector<char*> argv;
        for (std::string& argument : all) {
            argv.push_back(argument.data());
        }
        argv.push_back(nullptr);
        if (posix_spawn(&pid_, argv[0], &actions, nullptr, argv.data(), environ) != 0) {
            pid_ = -1;
        }
        posix_spawn_file_actions_destroy(&actions);
        close(toHost[0]);
        close(fromHost[1]);
        input_ = toHost[1];
        output_ = fromHost[0];
    }
    ~HostProcess() {
        close(input_);
        close(output_);
        if (pid_ > 0) {
            kill(pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
        }
    }
    HostProcess(const HostProcess&) = delete;
    HostProcess& operator=(const HostProcess&) = delete;

    bool started() const { return pid_ > 0; }
    void send(const std::string& keys) {
        if (write(input_, keys.data(), keys.size()) != static_cast<ssize_t>(keys.size())) {
            ended_ = true;
        }
    }
    // What comes until the line has been quiet for a while.
    std::string receiveUntilQuiet() {
        std::string bytes;
        char buffer[65536];
        pollfd fd{output_, POLLIN, 0};
        while (!ended_ &&
               poll(&fd, 1, bytes.empty() ? kFirstByteMilliseconds : kQuietMilliseconds) > 0) {
            const ssize_t got = read(output_, buffer, sizeof buffer);
            if (got <= 0) {
                ended_ = true;
                break;
            }
            bytes.append(buffer, static_cast<std::size_t>(got));
        }
        return bytes;
    }
    bool ended() const { return ended_; }

  private:
    pid_t pid_ = -1;
    int input_ = -1;
    int output_ = -1;
    bool ended_ = false;
};

// The caller's screen: the interpreter keeps its state between steps.
class CallerScreen {
  public:
    CallerScreen() : interpreter_(screen_, WindowRect{0, 0, 80, 25}, 0) {}
    void feed(const std::string& bytes) {
        interpreter_.feed(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
        interpreter_.flush();
    }
    ScreenImage image() const {
        ScreenImage image;
        const std::uint8_t* cells = screen_.visibleCells();
        for (int row = 1; row <= ScreenImage::kRows; ++row) {
            for (int column = 1; column <= ScreenImage::kColumns; ++column) {
                const std::size_t at = ((row - 1) * 80 + (column - 1)) * 2;
                image.at(column, row) = ScreenCell{cells[at], cells[at + 1]};
            }
        }
        return image;
    }

  private:
    PcScreen screen_;
    TerminalInterpreter interpreter_;
};

}  // namespace

std::vector<StepResult> runHostSteps(const std::string& binDirectory, const std::string& board,
                                     const std::string& kind, const std::vector<Step>& steps) {
    HostProcess host({binDirectory + "/bbshost", "--sysdir", board, "--terminal", kind,
                      binDirectory + "/quorvik.so"});
    if (!host.started()) {
        return {};
    }
    CallerScreen caller;
    std::vector<StepResult> results;
    for (const Step& step : steps) {
        host.send(step.keys);
        const std::string bytes = host.receiveUntilQuiet();
        if (host.ended()) {
            return {};
        }
        caller.feed(bytes);
        results.push_back(StepResult{bytes.size(), caller.image()});
    }
    return results;
}

}  // namespace qv
