// bench-transfer SIZE RUNS: Zmodem downloads of a SIZE-byte file over a
// loopback TCP socket, rz receiving on the other end, timed from the start
// of the sender to the end of the receiver. Baseline: sz spawned directly
// with the socket as its standard input and output.
#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "bbshost/TransferRelay.h"
#include "bbshost/TransferRunner.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

pid_t spawnOn(const std::vector<std::string>& argv, int fd, const std::string& dir) {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, fd, 0);
    posix_spawn_file_actions_adddup2(&actions, fd, 1);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addchdir_np(&actions, dir.c_str());
    std::vector<char*> args;
    for (const std::string& arg : argv) args.push_back(const_cast<char*>(arg.c_str()));
    args.push_back(nullptr);
    pid_t pid = -1;
    if (posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), environ) != 0)
        pid = -1;
    posix_spawn_file_actions_destroy(&actions);
    return pid;
}

int waitFor(pid_t pid) {
    int status = -1;
    waitpid(pid, &status, 0);
    return status;
}

// A connected pair of loopback TCP sockets: [0] the host's, [1] the caller's.
bool loopbackPair(int pair[2]) {
    int listener = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    bool ok = bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
              listen(listener, 1) == 0 &&
              getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length) == 0;
    pair[1] = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    ok = ok && connect(pair[1], reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    pair[0] = ok ? accept4(listener, nullptr, nullptr, SOCK_CLOEXEC) : -1;
    close(listener);
    return ok && pair[0] >= 0;
}

// The caller's telnet client: doubles 0xFF upward, undoes it downward.
void telnetClient(int line, int receiver, std::atomic<bool>& stop) {
    qv::TelnetTransferRelay telnet;
    std::string toLine, toReceiver, ignored;
    char block[65536];
    auto writeAll = [](int fd, std::string& bytes) {
        std::size_t done = 0;
        while (done < bytes.size()) {
            ssize_t put = write(fd, bytes.data() + done, bytes.size() - done);
            if (put <= 0)
                break;
            done += static_cast<std::size_t>(put);
        }
        bytes.clear();
    };
    while (!stop) {
        pollfd fds[2] = {{line, POLLIN, 0}, {receiver, POLLIN, 0}};
        if (poll(fds, 2, 50) <= 0)
            continue;
        if (fds[0].revents) {
            ssize_t got = read(line, block, sizeof block);
            if (got <= 0)
                break;
            telnet.fromCaller(reinterpret_cast<std::uint8_t*>(block), got, toReceiver, ignored);
            writeAll(receiver, toReceiver);
        }
        if (fds[1].revents) {
            ssize_t got = read(receiver, block, sizeof block);
            if (got <= 0)
                break;
            telnet.fromProgram(reinterpret_cast<std::uint8_t*>(block), got, toLine);
            writeAll(line, toLine);
        }
    }
}

enum class Way { kSzDirect, kRunnerPlain, kRunnerTelnet };

// Seconds for one download, or a negative number when it failed.
double downloadOnce(Way way, const std::string& file, const std::string& into) {
    int pair[2];
    if (!loopbackPair(pair))
        return -1;
    fs::remove(fs::path(into) / fs::path(file).filename());
    int telnetPair[2] = {-1, -1};
    std::atomic<bool> stop{false};
    std::thread client;
    int receiverFd = pair[1];
    if (way == Way::kRunnerTelnet) {
        socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, telnetPair);
        client = std::thread(telnetClient, pair[1], telnetPair[0], std::ref(stop));
        receiverFd = telnetPair[1];
    }
    auto start = Clock::now();
    pid_t rz = spawnOn({"rz", "-q"}, receiverFd, into);
    bool sent = false;
    if (way == Way::kSzDirect) {
        pid_t sz = spawnOn({"sz", "-q", "--zmodem", file}, pair[0], into);
        sent = sz > 0 && waitFor(sz) == 0;
    } else {
        qv::TransferDescriptors caller{pair[0], pair[0], way == Way::kRunnerTelnet};
        sent = qv::runTransfer({"sz", "-q", "--zmodem", file}, caller, {}).result ==
               qv::TransferResult::kCompleted;
    }
    bool received = rz > 0 && waitFor(rz) == 0;
    double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    stop = true;
    if (client.joinable())
        client.join();
    for (int fd : {pair[0], pair[1], telnetPair[0], telnetPair[1]}) {
        if (fd >= 0)
            close(fd);
    }
    std::uintmax_t got = fs::file_size(fs::path(into) / fs::path(file).filename());
    return sent && received && got == fs::file_size(file) ? seconds : -1;
}

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
    std::size_t size = argc > 1 ? std::strtoull(argv[1], nullptr, 10) : 10485760;
    int runs = argc > 2 ? std::atoi(argv[2]) : 5;
    signal(SIGPIPE, SIG_IGN);
    fs::path dir = fs::temp_directory_path() / ("bench-transfer-" + std::to_string(getpid()));
    fs::create_directories(dir / "caller");
    std::string file = (dir / "TEN.ZIP").string();
    {
        std::mt19937 random(9);
        std::string bytes(size, '\0');
        for (char& c : bytes) c = static_cast<char>(random() & 0xFF);
        std::ofstream(file, std::ios::binary).write(bytes.data(), static_cast<long>(bytes.size()));
    }
    const struct {
        Way way;
        const char* name;
    } ways[] = {{Way::kSzDirect, "sz directly on the socket"},
                {Way::kRunnerPlain, "host, socket handed over"},
                {Way::kRunnerTelnet, "host, telnet relay"}};
    double baseline = 0;
    int status = 0;
    for (const auto& w : ways) {
        std::vector<double> times;
        for (int i = 0; i < runs; ++i) {
            double seconds = downloadOnce(w.way, file, (dir / "caller").string());
            if (seconds < 0) {
                std::fprintf(stderr, "bench-transfer: %s: the download failed\n", w.name);
                status = 1;
                break;
            }
            times.push_back(seconds);
        }
        if (times.empty())
            continue;
        double m = median(times);
        if (w.way == Way::kSzDirect)
            baseline = m;
        std::printf("%-28s median %.3f s  %.1f MB/s  ratio %.3f\n", w.name, m, size / m / 1e6,
                    baseline > 0 ? m / baseline : 0.0);
    }
    fs::remove_all(dir);
    return status;
}
