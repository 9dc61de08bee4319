// The telnet layer: what it offers, what it takes out of the caller's input
// wherever the input is cut, how it answers options, and 0xFF on output.
#include "bbshost/wire/TelnetWire.h"

#include <gtest/gtest.h>

namespace qv {
namespace {

using std::string_literals::operator""s;

constexpr char IAC = '\xff';
constexpr char WILL = '\xfb';
constexpr char WONT = '\xfc';
constexpr char DO = '\xfd';
constexpr char DONT = '\xfe';
constexpr char SB = '\xfa';
constexpr char SE = '\xf0';
constexpr char BINARY = 0;
constexpr char ECHO = 1;
constexpr char SGA = 3;
constexpr char TTYPE = 24;
constexpr char NAWS = 31;
constexpr char COMPRESS2 = 86;

std::string command(char verb, char option) {
    return std::string{IAC, verb, option};
}

TEST(TelnetWire, OffersEchoSuppressGoAheadAndBinaryBothWaysAndAsksTypeAndSize) {
    TelnetWire wire;
    std::string sent;
    wire.start(sent);
    EXPECT_EQ(sent, command(WILL, ECHO) + command(WILL, SGA) + command(WILL, BINARY) +
                        command(DO, BINARY) + command(DO, TTYPE) + command(DO, NAWS));
    EXPECT_FALSE(wire.peerTerminal().settled);
}

std::string subnegotiation(char option, const std::string& body) {
    return std::string{IAC, SB, option} + body + std::string{IAC, SE};
}

// A client that agrees to TERMINAL-TYPE and NAWS, as telnet clients do:
// the host asks for the type (SEND) once the peer will, takes the first
// name and every window size, wherever the input is cut; a size of 255
// comes with its IAC doubled.
TEST(TelnetWire, TakesTheTerminalTypeAndEveryWindowSize) {
    const std::string answers =
        command(WILL, TTYPE) + command(WILL, NAWS) + subnegotiation(NAWS, "\0\x50\0\x14"s) + "k" +
        subnegotiation(TTYPE, "\0XTERM-256COLOR"s) + subnegotiation(TTYPE, "\0XTERM"s) +
        subnegotiation(NAWS, "\0\xff\xff\0\x2b"s) + "ey";
    for (std::size_t cut = 0; cut <= answers.size(); ++cut) {
        TelnetWire wire;
        std::string start;
        wire.start(start);
        std::string data;
        std::string reply;
        wire.decode(answers.substr(0, cut), data, reply);
        if (cut == answers.find(subnegotiation(NAWS, "\0\xff\xff\0\x2b"s))) {
            ASSERT_TRUE(wire.peerTerminal().size) << "cut at " << cut;
            EXPECT_EQ(wire.peerTerminal().size->columns, 80);
            EXPECT_EQ(wire.peerTerminal().size->rows, 20);
        }
        wire.decode(answers.substr(cut), data, reply);
        const PeerTerminal peer = wire.peerTerminal();
        ASSERT_EQ(data, "key") << "cut at " << cut;
        EXPECT_EQ(reply, subnegotiation(TTYPE, "\x01"));
        EXPECT_TRUE(peer.settled);
        EXPECT_EQ(peer.type, std::optional<std::string>("XTERM-256COLOR"));
        ASSERT_TRUE(peer.size);
        EXPECT_EQ(peer.size->columns, 255);
        EXPECT_EQ(peer.size->rows, 43);
    }
}

TEST(TelnetWire, APeerThatRefusesTypeAndSizeHasSaidAllItWill) {
    TelnetWire wire;
    std::string start;
    wire.start(start);
    std::string data;
    std::string reply;
    wire.decode(command(WONT, TTYPE) + command(WONT, NAWS), data, reply);
    EXPECT_TRUE(wire.peerTerminal().settled);
    EXPECT_FALSE(wire.peerTerminal().type);
    EXPECT_FALSE(wire.peerTerminal().size);
}

// CHARSET, when the peer offers it: the host asks for UTF-8 or IBM437 and
// takes the peer's choice; or answers the peer's own request with the first
// of its list that the host can send.
TEST(TelnetWire, TakesTheCharacterSetThatCharsetAgrees) {
    constexpr char CHARSET = 42;
    struct Case {
        const char* what;
        std::string input;
        std::string reply;
        std::optional<GlyphEncoding> glyphs;
    };
    const Case cases[] = {
        {"the host's request accepted",
         command(WILL, CHARSET) + subnegotiation(CHARSET, "\x02UTF-8"),
         command(DO, CHARSET) + subnegotiation(CHARSET, "\x01;UTF-8;IBM437;CP437"),
         GlyphEncoding::kUtf8},
        {"the peer's request",
         command(DO, CHARSET) + subnegotiation(CHARSET, "\x01 ISO-8859-1 IBM437"),
         command(WILL, CHARSET) + subnegotiation(CHARSET, "\x01;UTF-8;IBM437;CP437") +
             subnegotiation(CHARSET, "\x02IBM437"),
         GlyphEncoding::kCp437},
        {"nothing the host sends", subnegotiation(CHARSET, "\x01;KOI8-R"),
         subnegotiation(CHARSET, "\x03"), std::nullopt},
    };
    for (const Case& c : cases) {
        TelnetWire wire;
        std::string data;
        std::string reply;
        wire.decode(c.input, data, reply);
        EXPECT_EQ(reply, c.reply) << c.what;
        EXPECT_EQ(wire.peerTerminal().glyphs, c.glyphs) << c.what;
        EXPECT_EQ(data, "") << c.what;
    }
}

// A CR that no LF follows goes as CR NUL while the peer is a network
// virtual terminal: from the offer until it agrees to BINARY, and for good
// when it refuses; each way on its own. A connection negotiated by someone
// else is binary.
TEST(TelnetWire, CrNulUntilThePeerTakesBinary) {
    const std::string screen = "a\rb\r\nc\r";
    const std::string nvt = "a\r\0b\r\nc\r\0"s;
    struct Case {
        const char* what;
        bool started;
        std::string answer;
        std::string sent;
        bool nvtFromPeer;  // what a transfer takes the peer's line ends to be
    };
    const Case cases[] = {
        {"before the answer", true, "", nvt, true},
        {"agreed", true, command(DO, BINARY) + command(WILL, BINARY), screen, false},
        {"refused", true, command(DONT, BINARY) + command(WONT, BINARY), nvt, true},
        {"agreed, then refused", true, command(DO, BINARY) + command(DONT, BINARY), nvt, true},
        {"sends binary only", true, command(WILL, BINARY) + command(DONT, BINARY), nvt, false},
        {"negotiated elsewhere", false, "", screen, false},
    };
    for (const Case& c : cases) {
        TelnetWire wire;
        std::string start;
        if (c.started) {
            wire.start(start);
        }
        std::string data;
        std::string reply;
        wire.decode(c.answer, data, reply);
        std::string sent;
        wire.encode(screen, sent);
        EXPECT_EQ(sent, c.sent) << c.what;
        EXPECT_EQ(wire.lineEnds().nvtToCaller, sent != screen) << c.what;
        EXPECT_EQ(wire.lineEnds().nvtFromCaller, c.nvtFromPeer) << c.what;
        EXPECT_EQ(data, "") << c.what;
    }
}

// A caller's input with a bit of everything: keys, option answers, a
// subnegotiation, a doubled 0xFF, CR NUL and CR LF.
const std::string kInput = "a"s + command(DO, ECHO) + "b" + command(DO, SGA) +
                           std::string{IAC, SB, NAWS, 0, 80, 0, 25, IAC, SE} + "c" +
                           std::string{IAC, IAC} + "d\r\0e\r\nf\rg"s;
const std::string kData =
    "abc\xff"
    "d\re\rf\rg";

TEST(TelnetWire, TakesCommandsOutOfTheInputWhereverItIsCut) {
    for (std::size_t cut = 0; cut <= kInput.size(); ++cut) {
        for (std::size_t second = cut; second <= kInput.size(); ++second) {
            TelnetWire wire;
            std::string start;
            wire.start(start);
            std::string data;
            std::string reply;
            wire.decode(kInput.substr(0, cut), data, reply);
            wire.decode(kInput.substr(cut, second - cut), data, reply);
            wire.decode(kInput.substr(second), data, reply);
            ASSERT_EQ(data, kData) << "cut at " << cut << " and " << second;
        }
    }
}

TEST(TelnetWire, RefusesOptionsItDoesNotKnow) {
    TelnetWire wire;
    std::string start;
    wire.start(start);
    std::string data;
    std::string reply;
    constexpr char LINEMODE = 34;
    wire.decode(command(DO, TTYPE) + command(DO, NAWS) + command(WILL, LINEMODE), data, reply);
    EXPECT_EQ(data, "");
    EXPECT_EQ(reply, command(WONT, TTYPE) + command(WONT, NAWS) + command(DONT, LINEMODE));
}

TEST(TelnetWire, DoublesTheByteFfOnOutput) {
    TelnetWire wire;
    std::string sent;
    wire.encode(
        "a\xff"
        "b",
        sent);
    EXPECT_EQ(sent,
              "a\xff\xff"
              "b");
}

// A COMPRESS2 subnegotiation that no one agreed to does not make libtelnet
// inflate the rest of the input (a few bytes would become megabytes of keys,
// and plain keys after it would be lost), and the tail of a subnegotiation
// longer than libtelnet's buffer does not come out as keys (both cases of
// fuzz_telnet_input).
TEST(TelnetWire, NoSubnegotiationChangesOrLeaksIntoTheKeys) {
    const std::string compress = std::string{IAC, SB, COMPRESS2, IAC, SE} + "keys";
    const std::string huge =
        std::string{IAC, SB, TTYPE, 0} + std::string(20000, 'x') + std::string{IAC, SE} + "keys";
    for (const std::string& input : {compress, huge}) {
        for (std::size_t cut : {std::size_t{0}, std::size_t{3}, std::size_t{5}, input.size() - 5}) {
            TelnetWire wire;
            std::string start;
            wire.start(start);
            std::string data;
            std::string reply;
            wire.decode(input.substr(0, cut), data, reply);
            wire.decode(input.substr(cut), data, reply);
            EXPECT_EQ(data, "keys") << input.size() << " bytes cut at " << cut;
            EXPECT_EQ(reply, "");
        }
    }
}

TEST(TelnetWire, SurvivesNoiseAndStillPassesKeysAfterIt) {
    TelnetWire wire;
    std::string noise;
    for (int i = 0; i < 100000; ++i) {
        noise += static_cast<char>((i * 7919 + i / 13) & 0xFF);
    }
    std::string data;
    std::string reply;
    wire.decode(noise, data, reply);
    // A subnegotiation that the noise left open ends with IAC SE.
    data.clear();
    wire.decode(std::string{IAC, SE} + "xyz", data, reply);
    EXPECT_EQ(data.substr(data.size() - 3), "xyz");
}

}  // namespace
}  // namespace qv
