// qelutil ended by a signal in the middle of its work: what was in the
// system directory is all that is left there, the old index as it was and
// no new copy beside it.
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <thread>

#include <gtest/gtest.h>

#include "tests/utility/BoardFixture.h"

extern char** environ;

namespace qv::test {
namespace {

constexpr int kPipeSize = 4096;
constexpr int kListedFiles = 600;  // their "Not found" lines hold far more than the pipe

// A list of files that the file index does not hold: TF reports each on
// standard error after it has made its new index file.
std::string listOfUnknownFiles() {
    std::string list;
    for (int place = 100; place < 100 + kListedFiles; ++place) {
        const std::string number = std::to_string(place);
        list += "\xB3 " + number + " \xB3 F" + number + ".ZIP \xB3 5 \xB3 A file\r\n";
    }
    return list;
}

// qelutil TF with its standard error on a small pipe that nobody reads: it
// stops in the write of its reports, with its new index file made.
class HeldTopFilesRun {
  public:
    explicit HeldTopFilesRun(const Board& board) {
        int errors[2];
        if (pipe2(errors, O_CLOEXEC) != 0) {
            return;
        }
        fcntl(errors[1], F_SETPIPE_SZ, kPipeSize);
        reader_ = errors[0];
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
        posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_adddup2(&actions, errors[1], 2);
        const std::string program = QV_BIN_DIR "/qelutil";
        const std::string proboard = "PROBOARD=" + board.systemDirectory();
        char* argv[] = {const_cast<char*>(program.c_str()), const_cast<char*>("TF"), nullptr};
        std::vector<char*> env;
        for (char** e = environ; *e != nullptr; ++e) {
            env.push_back(*e);
        }
        env.push_back(const_cast<char*>(proboard.c_str()));
        env.push_back(nullptr);
        if (posix_spawn(&pid_, argv[0], &actions, nullptr, argv, env.data()) != 0) {
            pid_ = -1;
        }
        posix_spawn_file_actions_destroy(&actions);
        close(errors[1]);
    }
    ~HeldTopFilesRun() {
        if (pid_ > 0) {
            kill(pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
        }
        close(reader_);
    }

    // true once the reports have begun (the pipe holds more than the
    // banner): they cannot all go into the pipe, so the program cannot get
    // past their write.
    bool held() const {
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        int queued = 0;
        while (std::chrono::steady_clock::now() < end) {
            if (ioctl(reader_, FIONREAD, &queued) == 0 && queued >= kPipeSize / 2) {
                return true;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return false;
    }

    // What the program has written so far (for a failure's message).
    std::string errors() const {
        std::string text(kPipeSize, '\0');
        fcntl(reader_, F_SETFL, O_NONBLOCK);
        const ssize_t got = read(reader_, text.data(), text.size());
        text.resize(got > 0 ? static_cast<std::size_t>(got) : 0);
        return text;
    }

    // Sends the signal and returns the wait status.
    int end(int signalNumber) {
        kill(pid_, signalNumber);
        int status = 0;
        waitpid(pid_, &status, 0);
        pid_ = -1;
        return status;
    }

  private:
    pid_t pid_ = -1;
    int reader_ = -1;
};

TEST(QelutilExitSignal, TopFilesEndedMidWayLeavesOnlyWhatWasThere) {
    for (int signalNumber : {SIGTERM, SIGHUP}) {
        SCOPED_TRACE(strsignal(signalNumber));
        Board board;
        board.writeConfig();
        board.dir.write(Board::txt("TOPFILES.ASC"), listOfUnknownFiles());
        board.dir.write(Board::sys("FILESIDX.PB"), std::string(15, '\0'));
        board.dir.write(Board::sys("TOPFILES.IDX"), "the index of yesterday");
        const std::vector<std::string> before = board.namesIn("pb");

        HeldTopFilesRun run(board);
        ASSERT_TRUE(run.held()) << run.errors();
        // The new index is there while the program waits.
        ASSERT_EQ(board.namesIn("pb").size(), before.size() + 1);
        const int status = run.end(signalNumber);
        EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == signalNumber) << status;
        EXPECT_EQ(board.namesIn("pb"), before);
        EXPECT_EQ(board.dir.read(Board::sys("TOPFILES.IDX")), "the index of yesterday");
    }
}

}  // namespace
}  // namespace qv::test
