// The keys of today's terminals end to end: bbshost with the extension,
// each sequence sent in two parts a moment apart, over a plain and a telnet
// stream; the module moves as the key says, ignores what it does not know,
// and ends only on a lone Esc.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "tests/bbshost/CallerBoard.h"
#include "tests/bbshost/KeySequenceCases.h"

namespace qv {
namespace {

constexpr std::uint8_t kHighColour = 30;
// What bbshost --telnet sends first: WILL ECHO, WILL SGA, WILL and DO BINARY.
constexpr std::size_t kTelnetOpening = 12;

// The screen a telnet caller sees: the opening left out, and the NUL that a
// network virtual terminal drops after CR.
RecordedScreen telnetScreen(const std::string& received) {
    std::string data;
    for (std::size_t i = kTelnetOpening; i < received.size(); ++i) {
        if (!(received[i] == '\0' && received[i - 1] == '\r')) {
            data += received[i];
        }
    }
    return callerScreen(data);
}

struct Step {
    std::string sent;
    int highlightRow;       // where the highlight is afterwards
    std::string firstFile;  // the file on row 3 afterwards
};

// 45 files: the pages are 1 to 20 and 21 to 40.
const Step kSteps[] = {
    {"\x1bOB", 4, "FILE01"},                // Down in application mode
    {"\x1b[F", 22, "FILE01"},               // End, xterm
    {"\x1b[1~", 3, "FILE01"},               // Home, VT220
    {"\x1b[4~", 22, "FILE01"},              // End, VT220 and the Linux console
    {"\x1bOH", 3, "FILE01"},                // Home in application mode
    {"\x1b[6~", 3, "FILE21"},               // PgDn: the next page
    {"\x1b[1;5B", 4, "FILE21"},             // Ctrl-Down
    {"\x1b[8~", 22, "FILE21"},              // End, rxvt
    {"\x1b[7~", 3, "FILE21"},               // Home, rxvt
    {"\x1b[5~", 3, "FILE01"},               // PgUp: the previous page
    {"\x1bOP\x1b[15~\x1b[I", 3, "FILE01"},  // F1, F5 and a focus report: nothing
    {"\x1bOF", 22, "FILE01"},               // End in application mode
};

class CallerKeysTest : public ::testing::TestWithParam<bool> {
  protected:
    CallerBoard board;
};

TEST_P(CallerKeysTest, TodaysKeysMoveTheModuleAndOnlyALoneEscEndsIt) {
    const bool telnet = GetParam();
    board.writeNumberedIndex(45);
    auto host =
        board.start(telnet ? std::vector<std::string>{"--telnet"} : std::vector<std::string>{});
    auto shown = [&](const std::string& received) {
        return telnet ? telnetScreen(received) : callerScreen(received);
    };
    ASSERT_TRUE(host->receiveUntil(
        [](const std::string& received) { return received.find(")raw") != std::string::npos; }));
    if (telnet) {
        host->send(std::string("\xff\xfd\x00\xff\xfb\x00", 6));  // DO and WILL BINARY
    }
    for (const Step& step : kSteps) {
        const std::size_t half = step.sent.size() / 2;
        host->send(step.sent.substr(0, half));
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        host->send(step.sent.substr(half));
        EXPECT_TRUE(host->receiveUntil(
            [&](const std::string& received) {
                const RecordedScreen screen = shown(received);
                return rowWithAttribute(screen, kHighColour) == step.highlightRow &&
                       screen.rowText(3).find(step.firstFile) != std::string::npos;
            },
            5000))
            << printable(step.sent) << "\n"
            << shown(host->received());
    }
    host->send("\x1b");
    EXPECT_EQ(host->wait(), 0);
}

INSTANTIATE_TEST_SUITE_P(Streams, CallerKeysTest, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             return std::string(info.param ? "Telnet" : "Plain");
                         });

}  // namespace
}  // namespace qv
