// The telnet relay of a transfer, fed input cut at every byte.
#include "bbshost/downloads/TransferRelay.h"

#include <gtest/gtest.h>

namespace qv {
namespace {

std::string toCaller(const std::string& program) {
    TelnetTransferRelay relay;
    std::string line;
    relay.fromProgram(reinterpret_cast<const std::uint8_t*>(program.data()), program.size(), line);
    return line;
}

// The caller's bytes fed in two pieces cut at cut; what reaches the program
// and what is answered on the line.
std::pair<std::string, std::string> fromCaller(const std::string& bytes, std::size_t cut) {
    TelnetTransferRelay relay;
    std::string program, line;
    auto data = reinterpret_cast<const std::uint8_t*>(bytes.data());
    relay.fromCaller(data, cut, program, line);
    relay.fromCaller(data + cut, bytes.size() - cut, program, line);
    return {program, line};
}

TEST(TransferRelayTest, DoublesIacOnTheWayOut) {
    EXPECT_EQ(toCaller(std::string("a\xff"
                                   "b\xff\xff\r\n\0",
                                   8)),
              std::string("a\xff\xff"
                          "b\xff\xff\xff\xff\r\n\0",
                          11));
    EXPECT_EQ(toCaller(""), "");
}

TEST(TransferRelayTest, UndoesIacIacAndDropsCommandsWhereverTheInputIsCut) {
    const struct {
        std::string line;
        std::string program;
        std::string answer;
    } cases[] = {
        {"a\xff\xff"
         "b",
         "a\xff"
         "b",
         ""},
        {std::string("\x18\xff\xf1\r\0\x8a", 6), std::string("\x18\r\0\x8a", 4), ""},  // NOP
        {"x\xff\xfa\x18\x01\xff\xf0y", "xy", ""},  // a subnegotiation
        {"\xff\xfb\x01z", "z", "\xff\xfe\x01"},    // WILL ECHO refused with DONT
        // COMPRESS2, never agreed, inflates nothing; the tail of a
        // subnegotiation longer than libtelnet's buffer does not reach the
        // program (both cases of fuzz_telnet_input).
        {"\xff\xfa\x56\xff\xf0zz", "zz", ""},
        {"\xff\xfa\x18" + std::string(20000, 'x') + "\xff\xf0zz", "zz", ""},
    };
    for (const auto& c : cases) {
        // Every cut near either end (all of them in a short line).
        const std::size_t size = c.line.size();
        for (std::size_t cut = 0; cut <= size;
             cut = cut < 16 || size - cut <= 16 ? cut + 1 : size - 16) {
            auto [program, answer] = fromCaller(c.line, cut);
            EXPECT_EQ(program, c.program) << "cut at " << cut;
            EXPECT_EQ(answer, c.answer) << "cut at " << cut;
        }
    }
}

// To and from a caller that is a network virtual terminal: a CR not
// followed by LF goes as CR NUL (also at the end of a piece), and the NUL
// after the caller's CR is the line's, wherever the input is cut.
TEST(TransferRelayTest, ANetworkVirtualTerminalsLineEnds) {
    TelnetTransferRelay relay(TelnetLineEnds{true, false});
    std::string line;
    const std::string out = "a\rb\r\n\xff\r";
    relay.fromProgram(reinterpret_cast<const std::uint8_t*>(out.data()), out.size(), line);
    EXPECT_EQ(line, std::string("a\r\0b\r\n\xff\xff\r\0", 10));

    const std::string in = std::string("x\r\0y\r\nz\r\0\0", 11);
    for (std::size_t cut = 0; cut <= in.size(); ++cut) {
        TelnetTransferRelay nvt(TelnetLineEnds{false, true});
        std::string program, answer;
        auto data = reinterpret_cast<const std::uint8_t*>(in.data());
        nvt.fromCaller(data, cut, program, answer);
        nvt.fromCaller(data + cut, in.size() - cut, program, answer);
        EXPECT_EQ(program, std::string("x\ry\r\nz\r\0", 9)) << "cut at " << cut;
    }
}

TEST(CancelWatchTest, FiveCtrlXInARowAbort) {
    const std::string cans(5, '\x18');
    for (std::size_t cut = 0; cut <= 5; ++cut) {
        CancelWatch watch;
        auto data = reinterpret_cast<const std::uint8_t*>(cans.data());
        watch.feed(data, cut);
        EXPECT_TRUE(watch.feed(data + cut, 5 - cut)) << "cut at " << cut;
    }
    CancelWatch broken;
    const std::string interrupted = "\x18\x18\x18\x18x\x18\x18\x18\x18";
    EXPECT_FALSE(
        broken.feed(reinterpret_cast<const std::uint8_t*>(interrupted.data()), interrupted.size()));
}

}  // namespace
}  // namespace qv
