// bench-screen-redraw BIN_DIR BOARD [BEFORE_BIN_DIR]: how long the caller
// waits for the screen of the redraw key (d) over TCP. bbshost runs as a
// door on BOARD (the sample board: its status prompt shows a display file),
// its caller a loopback TCP socket handed over through DOOR32.SYS (comm type
// 2); the caller sends d, waits for every byte of the redraw, and does so
// 200 times. Prints the median and the slowest wait of each host and the
// bytes of a redraw.
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

extern char** environ;

namespace {

constexpr int kDoorHandle = 10;
constexpr int kRedraws = 200;
constexpr int kQuietMilliseconds = 300;
constexpr int kByteWaitMilliseconds = 5000;

using Clock = std::chrono::steady_clock;

// A connected pair of TCP sockets on the loopback: the host's end and the
// caller's; -1 on failure.
bool tcpPair(int& hostEnd, int& callerEnd) {
    const int listener = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof address;
    callerEnd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    const bool made = bind(listener, reinterpret_cast<sockaddr*>(&address), size) == 0 &&
                      listen(listener, 1) == 0 &&
                      getsockname(listener, reinterpret_cast<sockaddr*>(&address), &size) == 0 &&
                      connect(callerEnd, reinterpret_cast<sockaddr*>(&address), size) == 0;
    hostEnd = made ? accept4(listener, nullptr, nullptr, SOCK_CLOEXEC) : -1;
    close(listener);
    return hostEnd >= 0;
}

std::string writeDropFile() {
    char pattern[] = "/tmp/bench-screen-door-XXXXXX";
    const int fd = mkstemp(pattern);
    if (fd >= 0) {
        close(fd);
    }
    const std::string path = pattern;
    std::ofstream(path) << "2\r\n"
                        << kDoorHandle
                        << "\r\n115200\r\nBench BBS\r\n1\r\nA Caller\r\ncaller\r\n50\r\n60\r\n"
                           "1\r\n1\r\n";
    return path;
}

// Appends what comes within timeout; false once the line has ended.
bool receive(int fd, int timeout, std::string& bytes) {
    pollfd line{fd, POLLIN, 0};
    if (poll(&line, 1, timeout) <= 0) {
        return true;
    }
    char buffer[65536];
    const ssize_t got = read(fd, buffer, sizeof buffer);
    if (got <= 0) {
        return false;
    }
    bytes.append(buffer, static_cast<std::size_t>(got));
    return true;
}

std::size_t receiveUntilQuiet(int fd) {
    std::string bytes;
    std::size_t before = 0;
    do {
        before = bytes.size();
        if (!receive(fd, bytes.empty() ? kByteWaitMilliseconds : kQuietMilliseconds, bytes)) {
            break;
        }
    } while (bytes.size() != before);
    return bytes.size();
}

struct Waits {
    std::size_t redrawBytes = 0;
    std::vector<double> milliseconds;
};

// The waits for kRedraws redraws of bbshost in bin; none when it failed.
Waits measure(const std::string& bin, const std::string& board) {
    int hostEnd = -1;
    int callerEnd = -1;
    if (!tcpPair(hostEnd, callerEnd)) {
        std::perror("loopback socket");
        return {};
    }
    const std::string dropFile = writeDropFile();
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, hostEnd, kDoorHandle);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    std::vector<std::string> arguments = {bin + "/bbshost", "--dropfile", dropFile,
                                          "--sysdir",       board,        bin + "/quorvik.so"};
    std::vector<char*> argv;
    for (std::string& argument : arguments) {
        argv.push_back(argument.data());
    }
    argv.push_back(nullptr);
    pid_t pid = -1;
    const bool started = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ) == 0;
    posix_spawn_file_actions_destroy(&actions);
    close(hostEnd);
    Waits waits;
    if (started) {
        receiveUntilQuiet(callerEnd);
        if (write(callerEnd, "d", 1) == 1) {
            waits.redrawBytes = receiveUntilQuiet(callerEnd);
        }
        for (int i = 0; i < kRedraws && waits.redrawBytes > 0; ++i) {
            const Clock::time_point sent = Clock::now();
            std::string bytes;
            bool open = write(callerEnd, "d", 1) == 1;
            while (open && bytes.size() < waits.redrawBytes) {
                open = receive(callerEnd, kByteWaitMilliseconds, bytes);
            }
            waits.milliseconds.push_back(
                std::chrono::duration<double, std::milli>(Clock::now() - sent).count());
        }
        if (write(callerEnd, "\x1b", 1) != 1 || waitpid(pid, nullptr, 0) != pid) {
            kill(pid, SIGKILL);
            waitpid(pid, nullptr, 0);
        }
    }
    close(callerEnd);
    std::remove(dropFile.c_str());
    return waits;
}

void report(const char* title, Waits waits) {
    if (waits.milliseconds.empty()) {
        std::printf("%-10s did not serve the redraws\n", title);
        return;
    }
    std::sort(waits.milliseconds.begin(), waits.milliseconds.end());
    std::printf("%-10s %6zu bytes a redraw, wait median %7.3f ms, slowest %7.3f ms\n", title,
                waits.redrawBytes, waits.milliseconds[waits.milliseconds.size() / 2],
                waits.milliseconds.back());
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: bench-screen-redraw BIN_DIR BOARD [BEFORE_BIN_DIR]\n");
        return 2;
    }
    signal(SIGPIPE, SIG_IGN);
    std::printf("the redraw key over a door's TCP socket, %d times:\n", kRedraws);
    report("host", measure(argv[1], argv[2]));
    if (argc > 3) {
        report("before", measure(argv[3], argv[2]));
    }
    return 0;
}
