/*
 * Starts a program with a clean set of descriptors and signals, and follows it until it has been
 * reaped. SpawnSetup prepares the start, and TransferChild then owns the process. Its state turns
 * on pid_, which is positive while the child is unreaped and -1 afterwards. exited, wait and stop
 * all rely on this, so that no signal goes to a number the system may have given to another
 * process.
 */
#include "bbshost/downloads/TransferChild.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <utility>

#include "platform/ClockWait.h"

extern char** environ;

namespace qv {

namespace {

// The file actions and attributes of a clean start: in, out and err on 0,
// 1 and 2, every other descriptor closed, default signal dispositions and an
// empty signal mask.
class SpawnSetup {
  public:
    SpawnSetup(int in, int out, int err) {
        posix_spawn_file_actions_init(&actions_);
        posix_spawnattr_init(&attributes_);
        // Copies above 2 first, so that moving one onto 0, 1 or 2 cannot
        // overwrite another before it is moved.
        int high[3] = {copyAbove2(in), copyAbove2(out), copyAbove2(err)};
        for (int target = 0; target < 3; ++target) {
            copies_[target] = high[target];
            posix_spawn_file_actions_adddup2(&actions_, high[target], target);
        }
        // File actions run in the order they were added, so this must follow the dup2 calls: it
        // also closes the high copies they read from.
        posix_spawn_file_actions_addclosefrom_np(&actions_, 3);
        sigset_t none, all;
        sigemptyset(&none);
        sigfillset(&all);
        // A blocked signal and an ignored one both survive exec, so the mask and the dispositions
        // are reset separately; the flags below make the two settings count.
        posix_spawnattr_setsigmask(&attributes_, &none);
        posix_spawnattr_setsigdefault(&attributes_, &all);
        posix_spawnattr_setflags(&attributes_, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
    }
    ~SpawnSetup() {
        // These are the host's own copies; an entry is -1 where the copying failed.
        for (int fd : copies_) {
            if (fd >= 0) {
                ::close(fd);
            }
        }
        posix_spawn_file_actions_destroy(&actions_);
        posix_spawnattr_destroy(&attributes_);
    }
    SpawnSetup(const SpawnSetup&) = delete;
    SpawnSetup& operator=(const SpawnSetup&) = delete;

    bool ready() const { return copies_[0] >= 0 && copies_[1] >= 0 && copies_[2] >= 0; }
    const posix_spawn_file_actions_t* actions() const { return &actions_; }
    const posix_spawnattr_t* attributes() const { return &attributes_; }

  private:
    // Gives the lowest free descriptor from 3 up. Close-on-exec keeps the copy out of other
    // programs, while dup2 leaves the flag off on 0, 1 and 2.
    static int copyAbove2(int fd) { return ::fcntl(fd, F_DUPFD_CLOEXEC, 3); }

    posix_spawn_file_actions_t actions_;
    posix_spawnattr_t attributes_;
    int copies_[3] = {-1, -1, -1};
};

int openExitDescriptor(pid_t pid) {
    long fd = ::syscall(SYS_pidfd_open, pid, 0);
    return fd < 0 ? -1 : static_cast<int>(fd);
}

}  // namespace

Result<TransferChild> TransferChild::start(const std::vector<std::string>& argv, int in, int out,
                                           int err, Clock& clock) {
    if (argv.empty()) {
        return qv::failure("no transfer program");
    }
    SpawnSetup setup(in, out, err);
    if (!setup.ready()) {
        return qv::failure("cannot start " + argv[0] + ": " + std::strerror(errno));
    }
    std::vector<char*> args;
    // The pointers lead into argv's strings, which outlive the call; the list must end with a null
    // pointer.
    for (const std::string& arg : argv) {
        args.push_back(const_cast<char*>(arg.c_str()));
    }
    args.push_back(nullptr);
    pid_t pid = -1;
    // posix_spawnp returns its error number, so the message is made from failure and not from
    // errno.
    int failure =
        ::posix_spawnp(&pid, args[0], setup.actions(), setup.attributes(), args.data(), environ);
    if (failure != 0) {
        return qv::failure("cannot start " + argv[0] + ": " + std::strerror(failure));
    }
    // The child has not been reaped yet, so its pid still names it here even if it has already
    // ended.
    return TransferChild(pid, openExitDescriptor(pid), clock);
}

// The source is left with pid_ -1, so its destructor does not stop the child that now belongs to
// this object.
TransferChild::TransferChild(TransferChild&& other) noexcept
    : pid_(std::exchange(other.pid_, -1)),
      exitFd_(std::move(other.exitFd_)),
      clock_(other.clock_),
      status_(other.status_) {}

TransferChild::~TransferChild() {
    if (pid_ > 0) {
        stop(0);
    }
}

void TransferChild::reaped(int status) {
    status_ = status;
    pid_ = -1;
}

bool TransferChild::exited() {
    if (pid_ <= 0) {
        return true;
    }
    int status = 0;
    pid_t got = ::waitpid(pid_, &status, WNOHANG);
    // ECHILD means there is no such child left to wait for; it is counted as ended, with status 0,
    // so that loops on exited() come to an end.
    if (got == pid_ || (got < 0 && errno == ECHILD)) {
        reaped(got == pid_ ? status : 0);
    }
    return pid_ <= 0;
}

void TransferChild::wait() {
    while (pid_ > 0) {
        int status = 0;
        pid_t got = ::waitpid(pid_, &status, 0);
        // A wait interrupted by a signal is tried again; any other error ends the loop.
        if (got == pid_ || (got < 0 && errno != EINTR)) {
            reaped(got == pid_ ? status : 0);
        }
    }
}

void TransferChild::stop(int graceMs) {
    if (exited()) {
        return;
    }
    ::kill(pid_, SIGTERM);
    const ClockWait grace(*clock_, static_cast<std::uint64_t>(std::max(graceMs, 0)));
    // exited() reaps as well as looks, so a child that ends during the grace time leaves the loop
    // within about kStopLookMs.
    while (!exited() && !grace.over()) {
        clock_->sleep(kStopLookMs);
    }
    if (!exited()) {
        ::kill(pid_, SIGKILL);
    }
    // SIGKILL cannot be caught or ignored, so this wait is for a child already on its way out; it
    // returns at once if the child was reaped above.
    wait();
}

std::string describeStatus(int status) {
    // The signal case comes first because WEXITSTATUS has a meaning only for a child that exited
    // by itself.
    if (WIFSIGNALED(status)) {
        return "killed by signal " + std::to_string(WTERMSIG(status));
    }
    return "exit " + std::to_string(WEXITSTATUS(status));
}

}  // namespace qv
