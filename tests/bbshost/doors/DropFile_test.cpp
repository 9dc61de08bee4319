// DOOR32.SYS: good files give their fields, bad ones a message naming the
// file and the line.
#include "bbshost/doors/DropFile.h"

#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "base/PrintableText.h"
#include "bbshost/doors/DropFileSession.h"
#include "tests/support/ScratchDirectory.h"

namespace qv {
namespace {

// The first lines of the drop file of a telnet caller on node 3, LF or CR
// LF ended.
std::string door32(const char* end = "\r\n", int lines = 11) {
    // The numbers set here all differ, so a reader that takes a field from the wrong line fails
    // the comparison in ReadsTheElevenLines.
    DropFile drop;
    drop.commType = CommType::kTelnet;
    drop.commHandle = 7;
    drop.baudRate = 115200;
    drop.software = "Mystic BBS 1.12";
    drop.userRecord = 42;
    drop.realName = "Ann Smith";
    drop.handle = "ann";
    drop.securityLevel = 100;
    drop.minutesLeft = 38;
    drop.emulation = Emulation::kAnsi;
    drop.node = 3;
    const std::string text = door32sys::text(drop, end);
    std::size_t cut = 0;
    for (int i = 0; i < lines; ++i) {
        cut = text.find(end, cut) + std::string(end).size();
    }
    return text.substr(0, cut);
}

std::string withLine(int number, const std::string& value) {
    std::string text = door32("\n");
    std::size_t start = 0;
    for (int i = 1; i < number; ++i) {
        start = text.find('\n', start) + 1;
    }
    text.replace(start, text.find('\n', start) - start, value);
    return text;
}

// The file has a twelfth line, which must neither fail the read nor change a field. The lines end
// in CR LF, so the string comparisons also show that no CR stays on a value.
TEST(DropFileTest, ReadsTheElevenLines) {
    ScratchDirectory tmp;
    tmp.write("DOOR32.SYS", door32() + "extra line of another package\r\n");
    Result<DropFile> read = readDropFile(tmp.file("DOOR32.SYS"));
    ASSERT_TRUE(read) << read.error();
    const DropFile& drop = *read;
    EXPECT_EQ(drop.commType, CommType::kTelnet);
    EXPECT_EQ(drop.commHandle, 7);
    EXPECT_EQ(drop.baudRate, 115200);
    EXPECT_EQ(drop.software, "Mystic BBS 1.12");
    EXPECT_EQ(drop.userRecord, 42);
    EXPECT_EQ(drop.realName, "Ann Smith");
    EXPECT_EQ(drop.handle, "ann");
    EXPECT_EQ(drop.securityLevel, 100);
    EXPECT_EQ(drop.minutesLeft, 38);
    EXPECT_EQ(drop.emulation, Emulation::kAnsi);
    EXPECT_EQ(drop.node, 3);
}

// The file is written in lower case and asked for in upper case. Ten LF-ended lines and a bare "3"
// make the eleventh line end with the file.
TEST(DropFileTest, NameIsFoundWithoutRegardToCaseAndLinesMayEndInLf) {
    ScratchDirectory tmp;
    tmp.write("door32.sys", door32("\n", 10) + "3");  // no end on the last line
    Result<DropFile> read = readDropFile(tmp.file("DOOR32.SYS"));
    ASSERT_TRUE(read) << read.error();
    EXPECT_EQ(read->node, 3);
}

// A broken drop file and the start of the message it must give. The message may stop early, as the
// one for the 20-digit baud rate does after its first four digits.
struct BadCase {
    const char* why;
    std::string text;
    const char* message;  // after "PATH"
};

TEST(DropFileTest, BadFilesNameTheFileAndTheLine) {
    const BadCase cases[] = {
        {"empty", "", ":1: the file ends before the comm type line (a DOOR32.SYS has 11 lines)"},
        {"short", door32("\r\n", 8), ":9: the file ends before the minutes left line"},
        {"text for a number", withLine(9, "lots"), ":9: minutes left: \"lots\" is not a number"},
        {"empty number", withLine(2, ""), ":2: comm handle: \"\" is not a number"},
        {"number and text", withLine(11, "3 node"), ":11: node number: \"3 node\" is not"},
        {"unknown comm type", withLine(1, "3"), ":1: comm type: 3 is out of range (0 to 2)"},
        {"unknown emulation", withLine(10, "5"), ":10: emulation: 5 is out of range (0 to 4)"},
        {"negative time", withLine(9, "-5"), ":9: minutes left: -5 is out of range"},
        {"node too large", withLine(11, "70000"), ":11: node number: 70000 is out of range"},
        {"beyond 64 bits", withLine(3, "99999999999999999999"), ":3: baud rate: \"9999"},
        // A bad line goes into the message printable and cut when long
        // (cases of fuzz_drop_file).
        {"control characters", withLine(3, "38\x01\x1b[2J"),
         ":3: baud rate: \"38??[2J\" is not a number"},
        {"a long line", withLine(8, std::string(5000, 'x')),
         ":8: security level: \"xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx...\" is not a number"},
    };
    ScratchDirectory tmp;
    for (const BadCase& bad : cases) {
        tmp.write("DOOR32.SYS", bad.text);
        Result<DropFile> read = readDropFile(tmp.file("DOOR32.SYS"));
        EXPECT_FALSE(read) << bad.why;
        // rfind from position 0 can match only at the very start, so this tests for a prefix: the
        // path, then the expected text.
        EXPECT_EQ(read.error().rfind(tmp.file("DOOR32.SYS") + bad.message, 0), 0u)
            << bad.why << ": " << read.error();
        // printable() gives back the same text only when there was nothing to replace, so no raw
        // control byte got into the message.
        EXPECT_EQ(printable(read.error()), read.error()) << bad.why;
        // The path's length is added because the scratch directory's varies. A message quoting all
        // 5000 characters of the long line would go far past the 120 left for the rest.
        EXPECT_LT(read.error().size(), tmp.file("DOOR32.SYS").size() + 120) << bad.why;
    }
}

TEST(DropFileTest, MissingFileGivesThePathAndTheReason) {
    ScratchDirectory tmp;
    Result<DropFile> read = readDropFile(tmp.file("DOOR32.SYS"));
    EXPECT_FALSE(read);
    EXPECT_EQ(read.error(), tmp.file("DOOR32.SYS") + ": No such file or directory");
}

// A FIFO or a device is no drop file: the reader made the host wait for
// ever for a writer of the FIFO.
TEST(DropFileTest, AFifoIsRefusedWithoutWaiting) {
    ScratchDirectory tmp;
    ASSERT_EQ(mkfifo(tmp.file("DOOR32.SYS").c_str(), 0600), 0);
    Result<DropFile> read = readDropFile(tmp.file("DOOR32.SYS"));
    EXPECT_FALSE(read);
    EXPECT_EQ(read.error(), tmp.file("DOOR32.SYS") + ": not a regular file");
    // Reading /dev/zero never meets an end of file, so it has to be refused by its type and not by
    // what it contains.
    EXPECT_EQ(readDropFile("/dev/zero").error(), "/dev/zero: not a regular file");
}

// Five emulations map onto three terminal kinds: kRip and kMaxGfx share kAnsi, so the emulation
// can't be told back from the kind.
TEST(DropFileTest, EmulationGivesTheTerminalKind) {
    EXPECT_EQ(terminalOf(Emulation::kAscii), TerminalKind::kTty);
    EXPECT_EQ(terminalOf(Emulation::kAnsi), TerminalKind::kAnsi);
    EXPECT_EQ(terminalOf(Emulation::kAvatar), TerminalKind::kAvatar);
    EXPECT_EQ(terminalOf(Emulation::kRip), TerminalKind::kAnsi);
    EXPECT_EQ(terminalOf(Emulation::kMaxGfx), TerminalKind::kAnsi);
}

TEST(DropFileSessionTest, TelnetTakesTheInheritedSocketLocalTheTerminalSerialIsRefused) {
    int pair[2];
    ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM, 0, pair), 0);  // inherited: no close-on-exec
    DropFile drop;
    drop.commType = CommType::kTelnet;
    drop.commHandle = pair[0];
    drop.node = 4;
    drop.emulation = Emulation::kAvatar;
    drop.minutesLeft = 12;
    drop.handle = "ann";
    // The second argument stands as the file name in the messages, which is why the errors below
    // start with "D32:" and a line number.
    Result<DropFileSession> telnet = dropFileSession(drop, "D32");
    ASSERT_TRUE(telnet) << telnet.error();
    EXPECT_EQ(telnet->socket, pair[0]);
    EXPECT_EQ(telnet->node, 4);
    EXPECT_EQ(telnet->terminal, TerminalKind::kAvatar);
    EXPECT_EQ(telnet->minutesLeft, 12);
    EXPECT_EQ(telnet->handle, "ann");
    EXPECT_TRUE(fcntl(pair[0], F_GETFD) & FD_CLOEXEC);  // kept from transfer programs

    drop.commHandle = 999;
    EXPECT_EQ(dropFileSession(drop, "D32").error(),
              "D32:2: comm handle 999 is not an open descriptor of this process");
    // The handle is still 999, which was just refused for telnet: a local caller's handle is not
    // looked at, and the socket comes back as -1.
    drop.commType = CommType::kLocal;
    EXPECT_EQ(dropFileSession(drop, "D32")->socket, -1);
    drop.commType = CommType::kSerial;
    Result<DropFileSession> serial = dropFileSession(drop, "D32");
    EXPECT_FALSE(serial);
    EXPECT_EQ(serial.error().rfind("D32:1: comm type 1 (a serial port) is not supported", 0), 0u);
    close(pair[0]);
    close(pair[1]);
}

// A telnet caller's handle that leads anywhere but to a connected stream
// socket is refused, naming what it leads to: the screen went into a file
// of the handle, and its text was read as keys.
TEST(DropFileSessionTest, AHandleThatIsNoConnectedStreamSocketIsRefused) {
    ScratchDirectory tmp;
    tmp.write("notes.txt", "the sysop's notes");
    tmp.makeDirectory("dir");
    int pipeEnds[2];
    ASSERT_EQ(pipe2(pipeEnds, O_CLOEXEC), 0);
    int datagrams[2];
    ASSERT_EQ(socketpair(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC, 0, datagrams), 0);
    // All the descriptors are opened while this table is built, before the loop starts; the loop
    // then checks and closes each one.
    const struct {
        const char* what;
        int fd;
        const char* message;  // after "D32:2: comm handle N "
    } cases[] = {
        {"a regular file", open(tmp.file("notes.txt").c_str(), O_RDWR | O_CLOEXEC),
         "is not a socket (a regular file)"},
        {"a directory", open(tmp.file("dir").c_str(), O_RDONLY | O_CLOEXEC),
         "is not a socket (a directory)"},
        {"a device", open("/dev/null", O_RDWR | O_CLOEXEC), "is not a socket (a character device)"},
        {"a pipe", pipeEnds[1], "is not a socket (a pipe)"},
        {"a datagram socket", datagrams[0], "is not a stream socket (a datagram socket)"},
        {"a socket never connected", socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0),
         "is not a connected socket"},
    };
    for (const auto& c : cases) {
        // A failed open would leave -1 here, and the case would then test a bad descriptor instead
        // of the kind it names.
        ASSERT_GE(c.fd, 0) << c.what;
        DropFile drop;
        drop.commType = CommType::kTelnet;
        drop.commHandle = c.fd;
        drop.node = 2;
        const Result<DropFileSession> session = dropFileSession(drop, "D32");
        EXPECT_FALSE(session) << c.what;
        // The whole message is compared, with the number the system gave: a pipe on descriptor 9
        // gives "D32:2: comm handle 9 is not a socket (a pipe)".
        EXPECT_EQ(session.error(), "D32:2: comm handle " + std::to_string(c.fd) + " " + c.message)
            << c.what;
        close(c.fd);
    }
    // The loop has closed pipeEnds[1] and datagrams[0], so just the opposite ends are left to
    // close.
    close(pipeEnds[0]);
    close(datagrams[1]);
    // The file was opened for reading and writing, so a host that took the handle could have
    // changed it; the same text shows that the refusal wrote nothing.
    EXPECT_EQ(tmp.read("notes.txt"), "the sysop's notes");
}

}  // namespace
}  // namespace qv
