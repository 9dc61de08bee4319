// The telnet relay of a transfer, fed input cut at every byte, on the
// connection's telnet layer as the menu leaves it and for the menu after.
#include "bbshost/downloads/TransferRelay.h"

#include <gtest/gtest.h>

#include "tests/bbshost/NegotiatedTelnet.h"

namespace qv {
namespace {

std::string toCaller(const std::string& program) {
    TelnetWire wire;
    TelnetTransferRelay relay(wire);
    std::string line;
    relay.fromProgram(reinterpret_cast<const std::uint8_t*>(program.data()), program.size(), line);
    return line;
}

// The caller's bytes fed in two pieces cut at cut; what reaches the program
// and what is answered on the line.
std::pair<std::string, std::string> fromCaller(const std::string& bytes, std::size_t cut) {
    TelnetWire wire;
    TelnetTransferRelay relay(wire);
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
    TelnetWire toNvt;
    negotiateLineEnds(toNvt, TelnetLineEnds{true, false});
    TelnetTransferRelay relay(toNvt);
    std::string line;
    const std::string out = "a\rb\r\n\xff\r";
    relay.fromProgram(reinterpret_cast<const std::uint8_t*>(out.data()), out.size(), line);
    EXPECT_EQ(line, std::string("a\r\0b\r\n\xff\xff\r\0", 10));

    const std::string in = std::string("x\r\0y\r\nz\r\0\0", 11);
    for (std::size_t cut = 0; cut <= in.size(); ++cut) {
        TelnetWire fromNvt;
        negotiateLineEnds(fromNvt, TelnetLineEnds{false, true});
        TelnetTransferRelay nvt(fromNvt);
        std::string program, answer;
        auto data = reinterpret_cast<const std::uint8_t*>(in.data());
        nvt.fromCaller(data, cut, program, answer);
        nvt.fromCaller(data + cut, in.size() - cut, program, answer);
        EXPECT_EQ(program, std::string("x\ry\r\nz\r\0", 9)) << "cut at " << cut;
    }
}

// The bytes of a transfer, through the relay on wire: what the program's
// bytes become on the line, and what the caller's become for the program.
std::string programToLine(TelnetWire& wire, const std::string& program) {
    std::string line;
    TelnetTransferRelay(wire).fromProgram(reinterpret_cast<const std::uint8_t*>(program.data()),
                                          program.size(), line);
    return line;
}
std::string callerToProgram(TelnetWire& wire, const std::string& caller) {
    std::string program, answer;
    TelnetTransferRelay(wire).fromCaller(reinterpret_cast<const std::uint8_t*>(caller.data()),
                                         caller.size(), program, answer);
    return program;
}

// BINARY agreed in the menu: the transfer sends a CR alone as it is, and
// takes the caller's CR NUL as data.
TEST(TransferRelayTest, BinaryTakenInTheMenuHoldsInTheTransfer) {
    TelnetWire wire;
    std::string opening, keys, answer;
    wire.start(opening);
    wire.decode(kPeerDoesBinary + kPeerWillBinary, keys, answer);
    EXPECT_EQ(programToLine(wire, "a\rb"), "a\rb");
    EXPECT_EQ(callerToProgram(wire, std::string("x\r\0y", 4)), std::string("x\r\0y", 4));
}

// What the caller agrees to while the transfer runs holds from then on in
// the transfer, and afterwards in the menu: BINARY both ways, a window size.
TEST(TransferRelayTest, AnOptionTakenDuringTheTransferHoldsAfterIt) {
    TelnetWire wire;
    std::string opening;
    wire.start(opening);
    EXPECT_EQ(programToLine(wire, "a\r"), std::string("a\r\0", 3));
    EXPECT_EQ(callerToProgram(wire, std::string("x\r\0", 3)), "x\r");

    const std::string naws("\xff\xfa\x1f\x00\x84\x00\x32\xff\xf0", 9);  // 132 x 50
    EXPECT_EQ(callerToProgram(wire, kPeerDoesBinary + naws + kPeerWillBinary + "z"), "z");
    EXPECT_EQ(programToLine(wire, "a\r"), "a\r");
    EXPECT_EQ(callerToProgram(wire, std::string("x\r\0", 3)), std::string("x\r\0", 3));

    EXPECT_FALSE(wire.lineEnds().nvtToCaller);
    EXPECT_FALSE(wire.lineEnds().nvtFromCaller);
    const std::optional<TerminalSize> size = wire.peerTerminal().size;
    ASSERT_TRUE(size.has_value());
    EXPECT_EQ(size->columns, 132);
    EXPECT_EQ(size->rows, 50);
    // The menu's keys: CR NUL is CR again.
    std::string keys, answer;
    wire.decode(std::string("k\r\0", 3), keys, answer);
    EXPECT_EQ(keys, "k\r");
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
