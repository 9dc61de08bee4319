// DOOR32.SYS: a drop file written line by line reads back field by field;
// the reader's messages for bad files are tested with the host's reader.
#include "formats/Door32Sys.h"

#include <gtest/gtest.h>

#include <string>

#include "base/TextLines.h"

namespace qv {
namespace {

// A field added to DropFile needs a line here too, or a round trip that loses it still passes.
bool sameDropFile(const DropFile& a, const DropFile& b) {
    return a.commType == b.commType && a.commHandle == b.commHandle && a.baudRate == b.baudRate &&
           a.software == b.software && a.userRecord == b.userRecord && a.realName == b.realName &&
           a.handle == b.handle && a.securityLevel == b.securityLevel &&
           a.minutesLeft == b.minutesLeft && a.emulation == b.emulation && a.node == b.node;
}

TEST(Door32Sys, DropFilesRoundTrip) {
    DropFile telnet;
    telnet.commType = CommType::kTelnet;
    telnet.commHandle = 7;
    telnet.baudRate = 115200;
    telnet.software = "Mystic BBS 1.12";
    telnet.userRecord = 42;
    telnet.realName = "Ann Smith";
    telnet.handle = "ann";
    telnet.securityLevel = 100;
    telnet.minutesLeft = 38;
    telnet.emulation = Emulation::kAvatar;
    // 65535 fills sixteen bits, so a reader that went through a signed 16-bit number would give
    // back another node.
    telnet.node = 65535;
    // Every field not set below keeps its default, so the defaults must survive the trip too.
    DropFile local;
    local.emulation = Emulation::kMaxGfx;
    local.minutesLeft = 2147483647;
    for (const DropFile& drop : {telnet, local}) {
        // Either line end must read back alike: a CR left on a line would stay at the end of the
        // software and the names.
        for (const char* end : {"\r\n", "\n"}) {
            const Result<DropFile> read =
                door32sys::parse(splitTextLines(door32sys::text(drop, end)), "DOOR32.SYS");
            // The result is dereferenced next, which needs a successful parse.
            ASSERT_TRUE(read) << read.error();
            EXPECT_TRUE(sameDropFile(*read, drop)) << end;
        }
    }
}

TEST(Door32Sys, TheLinesAreInTheirOrder) {
    DropFile drop;
    drop.commType = CommType::kTelnet;
    drop.commHandle = 5;
    drop.baudRate = 38400;
    drop.software = "BBS";
    drop.userRecord = 12;
    drop.realName = "Real Name";
    drop.handle = "alias";
    drop.securityLevel = 20;
    drop.minutesLeft = 60;
    drop.emulation = Emulation::kAnsi;
    drop.node = 3;
    // A round trip can't see two lines swapped in both writer and reader. No two values here are
    // equal, so any swap changes this text.
    EXPECT_EQ(door32sys::text(drop, "\n"),
              "2\n5\n38400\nBBS\n12\nReal Name\nalias\n20\n60\n1\n3\n");
}

}  // namespace
}  // namespace qv
