// bench-bbshost-idle BIN_DIR BOARD SECONDS: the processor time that an idle
// caller costs. bbshost runs quorvik.so on BOARD for a caller who sends
// nothing for SECONDS and then Esc; the floor is cat(1) on the same kind of
// idle line for the same time, which does nothing but wait in read(2).
// Prints the user and system time of each, bbshost's share of one core, and
// the ratio of the two.
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/time.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace {

struct Usage {
    double cpuSeconds = 0;
    double wallSeconds = 0;
};

double seconds(const timeval& t) {
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) / 1e6;
}

// Runs the program with an idle pipe as standard input and /dev/null as
// output, for the given time; then writes finalInput and closes the pipe.
Usage idleRun(std::vector<std::string> arguments, int idleSeconds, const std::string& finalInput) {
    int line[2];
    if (pipe(line) != 0) {
        std::perror("pipe");
        std::exit(1);
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, line[0], 0);
    posix_spawn_file_actions_addclose(&actions, line[1]);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    std::vector<char*> argv;
    for (std::string& argument : arguments) {
        argv.push_back(argument.data());
    }
    argv.push_back(nullptr);
    const auto start = std::chrono::steady_clock::now();
    pid_t pid = 0;
    if (posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ) != 0) {
        std::fprintf(stderr, "cannot start %s\n", argv[0]);
        std::exit(1);
    }
    posix_spawn_file_actions_destroy(&actions);
    close(line[0]);
    std::this_thread::sleep_for(std::chrono::seconds(idleSeconds));
    if (!finalInput.empty() && write(line[1], finalInput.data(), finalInput.size()) < 0) {
        std::perror("write");
    }
    close(line[1]);
    int status = 0;
    rusage usage{};
    wait4(pid, &status, 0, &usage);
    const std::chrono::duration<double> wall = std::chrono::steady_clock::now() - start;
    return Usage{seconds(usage.ru_utime) + seconds(usage.ru_stime), wall.count()};
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: bench-bbshost-idle BIN_DIR BOARD SECONDS\n");
        return 2;
    }
    signal(SIGPIPE, SIG_IGN);
    const std::string bin = argv[1];
    const std::string board = argv[2];
    const int idle = std::atoi(argv[3]);
    const Usage host =
        idleRun({bin + "/bbshost", "--sysdir", board, bin + "/quorvik.so"}, idle, "\x1b");
    const Usage floor = idleRun({"cat"}, idle, "");
    std::printf("idle session of %d s (wall %.2f s)\n", idle, host.wallSeconds);
    std::printf("  bbshost  cpu %8.3f s  = %.3f %% of one core\n", host.cpuSeconds,
                100.0 * host.cpuSeconds / host.wallSeconds);
    std::printf("  cat      cpu %8.3f s  = %.3f %% of one core (floor: waits in read)\n",
                floor.cpuSeconds, 100.0 * floor.cpuSeconds / floor.wallSeconds);
    std::printf("  ratio bbshost / cat: %.1f\n",
                floor.cpuSeconds > 0 ? host.cpuSeconds / floor.cpuSeconds : 0.0);
    return 0;
}
