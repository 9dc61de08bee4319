// The write limit during a transfer on the caller's real descriptors (a
// socket, a pipe), timed on a fake clock: bytes that wait untaken for the
// limit reach it; a caller who takes some, or nothing waiting, does not.
#include "bbshost/downloads/TransferWriteLimit.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <unistd.h>

#include <string>

#include "tests/support/FakeTerminalInput.h"

namespace qv {
namespace {

// The caller's line: the host writes to out, the caller reads from in.
struct Line {
    const char* kind;
    int out = -1;
    int in = -1;
};

class TransferWriteLimitTest : public ::testing::TestWithParam<bool> {
  protected:
    TransferWriteLimitTest() {
        int fds[2];
        if (GetParam()) {
            socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, fds);
            line_ = {"socket", fds[0], fds[1]};
        } else {
            pipe2(fds, O_CLOEXEC);
            line_ = {"pipe", fds[1], fds[0]};
        }
    }
    ~TransferWriteLimitTest() override {
        close(line_.out);
        close(line_.in);
    }
    void hostWrites(std::size_t size) {
        ASSERT_EQ(write(line_.out, std::string(size, 'x').data(), size), ssize_t(size));
    }
    void callerReads(std::size_t size) {
        std::string bytes(size, '\0');
        ASSERT_EQ(read(line_.in, bytes.data(), size), ssize_t(size));
    }
    // Looks at the line at that moment.
    bool reachedAt(TransferWriteLimit& limit, std::uint64_t now, std::size_t held = 0,
                   bool wentOut = false) {
        clock_.now = now;
        limit.look(held, wentOut);
        return limit.reached();
    }

    FakeClock clock_;
    Line line_;
};

TEST_P(TransferWriteLimitTest, BytesThatNobodyTakesReachTheLimit) {
    TransferWriteLimit limit(clock_, 1000, line_.out);
    EXPECT_TRUE(bytesNotTaken(line_.out).has_value());
    EXPECT_FALSE(reachedAt(limit, 0));
    hostWrites(100);
    EXPECT_FALSE(reachedAt(limit, 500));
    EXPECT_FALSE(reachedAt(limit, 1400));
    EXPECT_TRUE(reachedAt(limit, 1500));
    EXPECT_EQ(limit.detail(), "nothing reached the caller in 1 second");
}

// (A socket counts what it holds by its buffers, so the caller takes one
// write whole.)
TEST_P(TransferWriteLimitTest, ACallerWhoTakesSomeStartsItAgain) {
    TransferWriteLimit limit(clock_, 1000, line_.out);
    hostWrites(100);
    hostWrites(100);
    EXPECT_FALSE(reachedAt(limit, 0));
    callerReads(100);
    EXPECT_FALSE(reachedAt(limit, 900));
    EXPECT_FALSE(reachedAt(limit, 1800));
    EXPECT_TRUE(reachedAt(limit, 1900));
    callerReads(100);  // all of it: nothing waits
    EXPECT_FALSE(reachedAt(limit, 5000));
    EXPECT_FALSE(reachedAt(limit, 9000));
}

TEST_P(TransferWriteLimitTest, WhatTheHostHoldsWaitsToo) {
    TransferWriteLimit limit(clock_, 1000, line_.out);
    EXPECT_FALSE(reachedAt(limit, 0, 64));
    EXPECT_FALSE(reachedAt(limit, 900, 64, true));  // some went out
    EXPECT_FALSE(reachedAt(limit, 1800, 64));
    EXPECT_TRUE(reachedAt(limit, 1900, 64));
}

TEST_P(TransferWriteLimitTest, NoLimitIsNeverReached) {
    TransferWriteLimit limit(clock_, 0, line_.out);
    hostWrites(100);
    EXPECT_FALSE(reachedAt(limit, 0, 64));
    EXPECT_FALSE(reachedAt(limit, 100000, 64));
}

INSTANTIATE_TEST_SUITE_P(Lines, TransferWriteLimitTest, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             return info.param ? "Socket" : "Pipe";
                         });

TEST(BytesNotTaken, ARegularFileCannotTell) {
    FILE* file = tmpfile();
    ASSERT_NE(file, nullptr);
    EXPECT_FALSE(bytesNotTaken(fileno(file)).has_value());
    fclose(file);
}

}  // namespace
}  // namespace qv
