// bbshost for a caller who sends nothing: the session sleeps until the
// caller, the sysop's key file or a limit has something for it, and the
// module's escape decoder gets the whole of its waits.
#include <gtest/gtest.h>

#include <fstream>

#include "tests/bbshost/CallerBoard.h"
#include "tests/support/TestNames.h"

namespace qv {
namespace {

constexpr std::uint8_t kHighColour = 30;

// The context switches of a process so far: each is a wake-up or a
// preemption.
long contextSwitches(pid_t pid) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    long total = 0;
    for (std::string line; std::getline(status, line);) {
        for (const char* field : {"voluntary_ctxt_switches:", "nonvoluntary_ctxt_switches:"}) {
            if (line.rfind(field, 0) == 0) {
                total += std::stol(line.substr(std::string(field).size()));
            }
        }
    }
    return total;
}

struct IdleCase {
    const char* name;
    std::vector<std::string> options;
    // Wake-ups allowed a second: none to speak of where nothing can come
    // but the caller; five for a key file that can only be looked at.
    int perSecond;
};

void PrintTo(const IdleCase& c, std::ostream* out) {
    *out << c.name;
}

class IdleWakeUpTest : public ::testing::TestWithParam<IdleCase> {
  protected:
    CallerBoard board;
};

TEST_P(IdleWakeUpTest, AnIdleSessionSleeps) {
    const IdleCase& c = GetParam();
    board.writeNumberedIndex(5);
    board.dir.write("keys", "");
    std::vector<std::string> options = c.options;
    for (std::string& option : options) {
        if (option == "KEYS") {
            option = board.dir.file("keys");
        }
    }
    auto host = board.start(options);
    ASSERT_TRUE(host->receiveUntil(screenDrawn));
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    constexpr int kSeconds = 2;
    const long before = contextSwitches(host->pid());
    std::this_thread::sleep_for(std::chrono::seconds(kSeconds));
    const long woken = contextSwitches(host->pid()) - before;
    // A few beside the allowance, for the odd preemption.
    EXPECT_LE(woken, c.perSecond * kSeconds + 3);
    host->send("\x1b");
    EXPECT_EQ(host->wait(), 0);
}

const IdleCase kIdleCases[] = {
    {"OnAPipe", {}, 0},
    {"OverTelnetWithTheIdleLimit", {"--telnet"}, 0},
    {"WithAnIdleLimit", {"--idle", "120"}, 0},
    {"WithTheSysopsKeyFile", {"--local", "KEYS"}, 5},
};

INSTANTIATE_TEST_SUITE_P(Callers, IdleWakeUpTest, ::testing::ValuesIn(kIdleCases),
                         NamedBy<&IdleCase::name>());

// Sends the parts with a pause between them, shorter than the decoder's
// wait of two ticks.
void sendInParts(HostProcess& host, const std::vector<std::string>& parts) {
    for (const std::string& part : parts) {
        host.send(part);
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
}

TEST(IdleEscapeTest, SequencesInPartsAreKeysAndALoneEscEndsTheModule) {
    CallerBoard board;
    board.writeNumberedIndex(5);
    auto host = board.start({"--telnet"});
    ASSERT_TRUE(host->receiveUntil(screenDrawn));
    // Idle for a while first: the session sleeps in its wait for a key.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    sendInParts(*host, {"\x1b", "[B"});
    EXPECT_TRUE(host->receiveUntil([](const std::string& received) {
        return rowWithAttribute(callerScreen(received), kHighColour) == 4;
    }));
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    sendInParts(*host, {"\x1b", "[", "A"});
    EXPECT_TRUE(host->receiveUntil([](const std::string& received) {
        return rowWithAttribute(callerScreen(received), kHighColour) == 3;
    }));
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    const auto start = std::chrono::steady_clock::now();
    host->send("\x1b");
    EXPECT_EQ(host->wait(), 0);
    // The decoder's wait and the closing fade, well within this.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(10));
}

}  // namespace
}  // namespace qv
