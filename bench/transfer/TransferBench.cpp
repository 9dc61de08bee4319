// bench-transfer SIZE RUNS: Zmodem downloads of a SIZE-byte file over a
// loopback TCP socket, rz receiving on the other end, timed from the start
// of the sender (for bbshost: the caller's Enter on the list) to the end of
// the receiver. Baseline: sz spawned directly with the socket as its
// standard input and output. The host is measured as its transfer runner
// alone and as bbshost serving the sample board, whose first top file is
// made that large: as a door on the socket (telnet), and with the socket as
// its standard input and output (as under inetd).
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
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "bbshost/downloads/TransferRunner.h"
#include "tests/bbshost/DoorCaller.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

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

enum class Way { kSzDirect, kRunnerPlain, kRunnerTelnet, kHostDoor, kHostInetd };

const std::string kBin = QV_BIN_DIR;
constexpr int kDoorHandle = 10;

// The sample board in dir/bbs, its first top file (PKZ204G.EXE in area 1)
// replaced by file.
bool makeBoard(const fs::path& dir, const std::string& file) {
    std::string board = (dir / "bbs").string();
    // The board's CONFIG.PRO names its directories on drive C:, which is
    // the board's own directory; qelutil and bbshost inherit the mapping.
    setenv("DOSDRIVE_C", board.c_str(), 1);
    int null = open("/dev/null", O_RDWR | O_CLOEXEC);
    auto run = [&](const std::vector<std::string>& argv, const std::vector<std::string>& env) {
        pid_t pid = qv::spawnProgram(argv, null, null, null, {}, env);
        return pid > 0 && qv::waitReceiver(pid) == 0;
    };
    bool made = run({kBin + "/make-sample-board", QV_SOURCE_DIR "/samples/board", board}, {}) &&
                run({kBin + "/qelutil", "TF"}, {"PROBOARD=" + board}) &&
                run({kBin + "/qelutil", "LI", "ENGLISH"}, {"PROBOARD=" + board});
    close(null);
    std::error_code failure;
    fs::copy_file(file, dir / "bbs/files/area1/pkz204g.exe", fs::copy_options::overwrite_existing,
                  failure);
    return made && !failure;
}

// True once nothing has come down the line for that long: the first screen
// is complete, so that drawing it is not timed.
bool quietFor(qv::DoorCaller& client, int milliseconds) {
    std::size_t size = client.received().size();
    for (int waited = 0; waited < 10000; waited += 10) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        std::size_t now = client.received().size();
        if (now != size) {
            size = now;
            waited = 0;
        } else if (waited >= milliseconds) {
            return true;
        }
    }
    return false;
}

// bbshost on the board for a caller on the socket host; the caller's Enter
// on the first entry, timed to the end of rz.
double downloadThroughHost(bool door, const fs::path& dir, int host, int caller,
                           const std::string& into) {
    std::string dropFile = (dir / "DOOR32.SYS").string();
    std::ofstream(dropFile) << (door ? 2 : 0) << "\r\n"
                            << kDoorHandle
                            << "\r\n0\r\nbench\r\n1\r\nBench\r\nbench\r\n10\r\n60\r\n1\r\n1\r\n";
    int null = open("/dev/null", O_RDWR | O_CLOEXEC);
    std::vector<std::string> argv = {
        kBin + "/bbshost", "--dropfile",           dropFile,
        "--sysdir",        (dir / "bbs").string(), kBin + "/quorvik.so"};
    pid_t bbshost = door ? qv::spawnProgram(argv, null, null, null, {{host, kDoorHandle}})
                         : qv::spawnProgram(argv, host, host, null);
    close(null);
    qv::DoorCaller client(caller, caller, door);
    double seconds = -1;
    if (bbshost > 0 && client.waitForText("PKZ204G.EXE") && quietFor(client, 300)) {
        // rz starts when the sender does, as a terminal program's automatic
        // download, so that its first header is not taken for keys.
        auto start = Clock::now();
        client.receiveOnZmodemStart(into);
        client.send("\r");
        bool received = client.waitForReceiver() == 0;
        seconds = received ? std::chrono::duration<double>(Clock::now() - start).count() : -1;
        quietFor(client, 500);  // the redraw: the session goes on
    }
    client.send("\x1b");
    if (bbshost > 0 && qv::waitReceiver(bbshost) != 0) {
        seconds = -1;
    }
    return seconds;
}

// Seconds for one download, or a negative number when it failed.
double downloadOnce(Way way, const std::string& file, const fs::path& dir,
                    const std::string& into) {
    int pair[2];
    if (!loopbackPair(pair)) {
        return -1;
    }
    fs::remove(fs::path(into) / fs::path(file).filename());
    if (way == Way::kHostDoor || way == Way::kHostInetd) {
        fs::remove(fs::path(into) / "pkz204g.exe");
        double seconds = downloadThroughHost(way == Way::kHostDoor, dir, pair[0], pair[1], into);
        close(pair[0]);
        close(pair[1]);
        std::error_code failure;
        std::uintmax_t got = fs::file_size(fs::path(into) / "pkz204g.exe", failure);
        return !failure && got == fs::file_size(file) ? seconds : -1;
    }
    // The caller's telnet client, when the host speaks telnet.
    std::unique_ptr<qv::DoorCaller> client;
    if (way == Way::kRunnerTelnet) {
        client = std::make_unique<qv::DoorCaller>(pair[1], pair[1], true);
    }
    auto start = Clock::now();
    pid_t rz =
        client ? client->attachReceiver(into) : qv::startReceiver({"rz", "-q"}, pair[1], into);
    bool sent = false;
    if (way == Way::kSzDirect) {
        pid_t sz = qv::startReceiver({"sz", "-q", "--zmodem", file}, pair[0], into);
        sent = sz > 0 && qv::waitReceiver(sz) == 0;
    } else {
        // A telnet caller that took BINARY both ways, as the test client does.
        qv::TelnetWire telnet;
        qv::TransferDescriptors caller{pair[0], pair[0],
                                       way == Way::kRunnerTelnet ? &telnet : nullptr};
        qv::SteadyClock sessionClock;
        sent = qv::runTransfer({"sz", "-q", "--zmodem", file}, caller, {}, sessionClock).result ==
               qv::TransferResult::kCompleted;
    }
    bool received = rz > 0 && qv::waitReceiver(rz) == 0;
    double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    client.reset();
    close(pair[0]);
    close(pair[1]);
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
        for (char& c : bytes) {
            c = static_cast<char>(random() & 0xFF);
        }
        std::ofstream(file, std::ios::binary).write(bytes.data(), static_cast<long>(bytes.size()));
    }
    const struct {
        Way way;
        const char* name;
    } ways[] = {{Way::kSzDirect, "sz directly on the socket"},
                {Way::kRunnerPlain, "host, socket handed over"},
                {Way::kRunnerTelnet, "host, telnet relay"},
                {Way::kHostDoor, "bbshost door, telnet socket"},
                {Way::kHostInetd, "bbshost on the socket"}};
    if (!makeBoard(dir, file)) {
        std::fprintf(stderr, "bench-transfer: cannot make the sample board\n");
        return 1;
    }
    // The ways take turns, so that a change in the machine's load falls on
    // all of them alike.
    constexpr std::size_t kWays = sizeof ways / sizeof ways[0];
    std::vector<double> times[kWays];
    int status = 0;
    for (int i = 0; i < runs && status == 0; ++i) {
        for (std::size_t w = 0; w < kWays; ++w) {
            double seconds = downloadOnce(ways[w].way, file, dir, (dir / "caller").string());
            if (seconds < 0) {
                std::fprintf(stderr, "bench-transfer: %s: the download failed\n", ways[w].name);
                status = 1;
                break;
            }
            times[w].push_back(seconds);
        }
    }
    double baseline = status == 0 ? median(times[0]) : 0;
    for (std::size_t w = 0; w < kWays && status == 0; ++w) {
        double m = median(times[w]);
        std::printf("%-30s median %.3f s  %.1f MB/s  ratio %.3f\n", ways[w].name, m, size / m / 1e6,
                    m / baseline);
    }
    fs::remove_all(dir);
    return status;
}
