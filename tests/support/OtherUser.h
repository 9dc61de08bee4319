// A second user for tests that run as root, without touching the machine's
// user database: a numeric uid and gid that no account or group has, and a
// child process that works as that user and holds what it made (open
// files, locks) until the test lets it go.
//
//   const std::optional<OtherUser> other = OtherUser::find();
//   if (!other) GTEST_SKIP() << OtherUser::kWhyNot;
//   ProcessAs holder(*other, [&] { return makeAndLockFiles(); });
//   ASSERT_TRUE(holder.ready());
#pragma once

#include <grp.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <functional>
#include <optional>
#include <set>
#include <sstream>
#include <string>

namespace qv {

struct OtherUser {
    static constexpr const char* kWhyNot =
        "acting as a second user needs root: run the tests as root to cover it";

    uid_t uid;
    gid_t gid;

    // A uid and gid that no user and no group of this machine has; none
    // when the tests do not run as root, who alone can become them.
    static std::optional<OtherUser> find() {
        if (::geteuid() != 0) {
            return std::nullopt;
        }
        const std::set<unsigned long> users = idsIn("/etc/passwd");
        const std::set<unsigned long> groups = idsIn("/etc/group");
        for (unsigned long id = 61234; id < 61334; ++id) {
            if (users.count(id) == 0 && groups.count(id) == 0) {
                return OtherUser{static_cast<uid_t>(id), static_cast<gid_t>(id)};
            }
        }
        return std::nullopt;
    }

  private:
    // The numbers in the third field of a passwd or group file. The files
    // are read by hand: the name service's libraries, once loaded, would
    // stay behind in every test process that forks and ends without
    // unloading them, which memcheck reports.
    static std::set<unsigned long> idsIn(const char* path) {
        std::set<unsigned long> ids;
        std::ifstream file(path);
        for (std::string line; std::getline(file, line);) {
            std::istringstream fields(line);
            std::string name;
            std::string password;
            std::string id;
            if (std::getline(fields, name, ':') && std::getline(fields, password, ':') &&
                std::getline(fields, id, ':')) {
                ids.insert(std::strtoul(id.c_str(), nullptr, 10));
            }
        }
        return ids;
    }
};

// A child that becomes user, runs work and reports whether it worked, then
// waits, holding whatever work opened, until the object goes.
class ProcessAs {
  public:
    ProcessAs(const OtherUser& user, const std::function<bool()>& work) {
        int report[2];
        int release[2];
        if (::pipe(report) != 0 || ::pipe(release) != 0) {
            return;
        }
        pid_ = ::fork();
        if (pid_ == 0) {
            ::close(report[0]);
            ::close(release[1]);
            const bool became =
                ::setgroups(0, nullptr) == 0 && ::setgid(user.gid) == 0 && ::setuid(user.uid) == 0;
            const char worked = became && work() ? 1 : 0;
            [[maybe_unused]] const ssize_t put = ::write(report[1], &worked, 1);
            char byte = 0;
            [[maybe_unused]] const ssize_t got = ::read(release[0], &byte, 1);
            ::_exit(0);
        }
        ::close(report[1]);
        ::close(release[0]);
        report_ = report[0];
        release_ = release[1];
    }
    ~ProcessAs() {
        if (release_ >= 0) {
            ::close(release_);
        }
        if (report_ >= 0) {
            ::close(report_);
        }
        if (pid_ > 0) {
            ::waitpid(pid_, nullptr, 0);
        }
    }
    ProcessAs(const ProcessAs&) = delete;
    ProcessAs& operator=(const ProcessAs&) = delete;

    // Waits for the child's report: true when it became the user and its
    // work worked.
    bool ready() {
        char worked = 0;
        return pid_ > 0 && ::read(report_, &worked, 1) == 1 && worked == 1;
    }

  private:
    pid_t pid_ = -1;
    int report_ = -1;
    int release_ = -1;
};

}  // namespace qv
