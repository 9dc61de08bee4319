/*
 * Checks the pack mode, which rewrites the signature base without the records of users who are not
 * in the user index. Each test writes an index and a base as raw bytes, runs "SM -P" through the
 * board, then compares the message and the resulting base byte for byte. The fixture's tests share
 * one set of users and cover packs that succeed. The SignaturePackFailure cases start from a good
 * board, spoil one thing and expect the base to stay as it was.
 */
#include "utility/SignaturePacker.h"

#include <sys/stat.h>

#include <string>

#include <gtest/gtest.h>

#include "formats/SignatureBase.h"
#include "formats/UserIndex.h"
#include "tests/support/TestNames.h"
#include "tests/utility/BoardFixture.h"

namespace qv::test {
namespace {

// One record as it stands in the base. Tests join these to build both the input and the expected
// result. The length is not limited here, so a record above the packer's limit of 600 can be made.
std::string signature(std::uint32_t userKey, std::uint16_t length, char fill = 's') {
    std::vector<std::uint8_t> bytes;
    sigbase::appendRecord(bytes, userKey, std::string(length, fill));
    return std::string(bytes.begin(), bytes.end());
}

// USERSIDX.BBS of these users; the record numbers are noise.
std::string userIndex(const std::vector<std::uint32_t>& userKeys) {
    std::vector<std::uint8_t> bytes;
    for (std::uint32_t key : userKeys) {
        // The product is unsigned and may wrap: 0x80000000 times 7 gives 0x80000000 again.
        usersidx::appendRecord(bytes, key, key * 7u);
    }
    return std::string(bytes.begin(), bytes.end());
}

class SignaturePacker : public ::testing::Test {
  protected:
    void SetUp() override {
        board.writeConfig();
        // The users are 1, 2 and two keys with the top bit set, which would turn negative if they
        // were handled as signed numbers. Files are in lower case here and in upper case in the
        // failure tests; the utility must find both.
        board.dir.write(Board::users("usersidx.bbs"), userIndex({1, 2, 0x80000000u, 0xFFFFFFFFu}));
    }
    void writeBase(const std::string& bytes) { board.dir.write(Board::sig("vellumar.sdb"), bytes); }
    std::string base() const { return board.dir.read(Board::sig("vellumar.sdb")); }

    Board board;
};

TEST_F(SignaturePacker, DropsTheRecordsOfUsersThatAreGone) {
    // Users 3, 0 and 9 are not in the index, hence three deletions. The record of 601 bytes does
    // no harm because it is dropped; a kept one of that length stops the pack. The kept record of
    // 600 bytes is right at the limit.
    writeBase(signature(1, 12, 'a') + signature(3, 601, 'b') + signature(0, 4, 'c') +
              signature(0x80000000u, 600, 'd') + signature(0xFFFFFFFFu, 0) + signature(9, 0));
    const RunResult result = board.run({"SM", "-P"});
    EXPECT_EQ(result.code, 0);
    EXPECT_EQ(result.out, "Packing the signature base... 3 records deleted.\n");
    EXPECT_EQ(result.err, banner());
    EXPECT_EQ(base(),
              signature(1, 12, 'a') + signature(0x80000000u, 600, 'd') + signature(0xFFFFFFFFu, 0));
    // The base keeps its lower-case name, and no work file remains beside it.
    EXPECT_EQ(board.namesIn("c/sig"), std::vector<std::string>{"vellumar.sdb"});
}

TEST_F(SignaturePacker, ABaseOfExistingUsersStaysAsItWas) {
    std::string bytes = signature(2, 30) + signature(1, 0) + signature(2, 599);
    // Enough records of varied lengths to cross many read chunks.
    for (int i = 0; i < 1000; ++i) {
        // Lengths run from 0 to 600, about 260000 bytes of text in all, and the fill letter
        // changes with each record, so a shifted or repeated piece would show.
        bytes += signature(i % 2 == 0 ? 1 : 0x80000000u, static_cast<std::uint16_t>(i % 601),
                           static_cast<char>('a' + i % 26));
    }
    writeBase(bytes);
    const RunResult result = board.run({"sm", "-p"});
    EXPECT_EQ(result.out, "Packing the signature base... 0 records deleted.\n");
    EXPECT_EQ(base(), bytes);
}

// Kept records are written in runs taken from the read buffer, dropped ones
// break the runs, and records cross the buffer's edges many times over.
TEST_F(SignaturePacker, ALargeBaseKeepsTheRecordsOfExistingUsersInOrder) {
    std::string bytes;
    std::string kept;
    int deleted = 0;
    for (int i = 0; i < 4000; ++i) {
        // The users repeat as 0, 4, 3, 2, 1, so three dropped records alternate with two kept
        // ones. That gives 2400 deletions in 4000 records.
        const std::uint32_t user = (i * 7919u) % 5;  // 0, 3 and 4 are gone
        const std::string record = signature(user, static_cast<std::uint16_t>((i * 37) % 601),
                                             static_cast<char>('a' + i % 26));
        bytes += record;
        if (user == 1 || user == 2) {
            kept += record;
        } else {
            ++deleted;
        }
    }
    writeBase(bytes);
    const RunResult result = board.run({"SM", "-P"});
    EXPECT_EQ(result.out,
              "Packing the signature base... " + std::to_string(deleted) + " records deleted.\n");
    EXPECT_EQ(base(), kept);
}

// A header cut after 5 bytes is left out of the result but does not count as deleted. The second
// case keeps 9 bytes, a whole header and part of the 10-byte text, and these are kept because user
// 2 exists.
TEST_F(SignaturePacker, CutRecordsAtTheEnd) {
    const struct {
        const char* comment;
        std::string base;
        std::string packed;
    } cases[] = {
        {"a cut header ends the pack", signature(1, 3) + signature(1, 3).substr(0, 5),
         signature(1, 3)},
        {"a cut text is copied as far as it goes", signature(1, 3) + signature(2, 10).substr(0, 9),
         signature(1, 3) + signature(2, 10).substr(0, 9)},
        {"an empty base", "", ""},
    };
    for (const auto& c : cases) {
        writeBase(c.base);
        const RunResult result = board.run({"SM", "-P"});
        EXPECT_EQ(result.code, 0) << c.comment;
        EXPECT_EQ(result.out, "Packing the signature base... 0 records deleted.\n") << c.comment;
        EXPECT_EQ(base(), c.packed) << c.comment;
    }
}

TEST_F(SignaturePacker, AUserInAPartialIndexRecordDoesNotExist) {
    // This replaces the index from SetUp. The record of user 5 lacks its end after 7 bytes, so it
    // is ignored and the signature of user 5 is dropped.
    board.dir.write(Board::users("usersidx.bbs"), userIndex({1}) + userIndex({5}).substr(0, 7));
    writeBase(signature(1, 1) + signature(5, 1));
    const RunResult result = board.run({"SM", "-P"});
    EXPECT_EQ(result.out, "Packing the signature base... 1 records deleted.\n");
    EXPECT_EQ(base(), signature(1, 1));
}

// A 16-bit counter would report 70000 - 65536 = 4464. The texts are empty to keep the base small,
// and the last record shows that the pack reaches the end.
TEST_F(SignaturePacker, TheDeletedCountGoesPastSixteenBits) {
    std::string bytes;
    for (int i = 0; i < 70000; ++i) {
        bytes += signature(0, 0);
    }
    writeBase(bytes + signature(2, 5));
    const RunResult result = board.run({"SM", "-P"});
    EXPECT_EQ(result.out, "Packing the signature base... 70000 records deleted.\n");
    EXPECT_EQ(base(), signature(2, 5));
}

struct FailureCase {
    const char* comment;
    // Called once the good board is complete, to spoil it. A plain function pointer is enough
    // because the lambdas capture nothing.
    void (*prepare)(Board&);
    std::string out;  // "@" stands for the scratch directory
};

std::ostream& operator<<(std::ostream& os, const FailureCase& c) {
    return os << c.comment;
}

class SignaturePackFailure : public ::testing::TestWithParam<FailureCase> {};

// A fatal error: exit code 1, the message on standard output, and the base
// and the other files as they were.
TEST_P(SignaturePackFailure, LeavesTheBaseAsItWas) {
    Board board;
    board.writeConfig();
    board.dir.write(Board::users("USERSIDX.BBS"), userIndex({1}));
    // The middle record belongs to an existing user and is one byte too long, so the pack fails on
    // it even if prepare does nothing. The other cases fail sooner, before the "Packing" line is
    // printed.
    const std::string bytes = signature(1, 2) + signature(1, 601) + signature(1, 1);
    board.dir.write(Board::sig("VELLUMAR.SDB"), bytes);
    GetParam().prepare(board);
    // Taken after prepare, so a base that prepare removed is expected to stay absent. The list is
    // then empty, and the comparison of bytes below is skipped.
    const std::vector<std::string> names = board.namesIn("c/sig");
    const RunResult result = board.run({"SM", "-P"});
    std::string out = GetParam().out;
    if (const std::size_t at = out.find('@'); at != std::string::npos) {
        out.replace(at, 1, board.dir.path());
    }
    EXPECT_EQ(result.code, 1);
    EXPECT_EQ(result.out, out);
    EXPECT_EQ(board.namesIn("c/sig"), names);
    if (!names.empty()) {
        EXPECT_EQ(board.dir.read(Board::sig("VELLUMAR.SDB")), bytes);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Failures, SignaturePackFailure,
    ::testing::Values(
        FailureCase{"a kept record longer than 600", [](Board&) {},
                    "Packing the signature base... \nThe signature file is corrupted.\n"},
        FailureCase{
            "no user index",
            [](Board& b) { std::filesystem::remove(b.dir.file(Board::users("USERSIDX.BBS"))); },
            "\nCould not open the userbase index.\n"
            "  @/c/users/USERSIDX.BBS: No such file or directory\n"},
        FailureCase{
            "no signature base",
            [](Board& b) { std::filesystem::remove(b.dir.file(Board::sig("VELLUMAR.SDB"))); },
            "\nCould not open the signature file (not found).\n"
            "  @/c/sig/VELLUMAR.SDB: No such file or directory\n"},
        FailureCase{"a read-only base",
                    [](Board& b) { chmod(b.dir.file(Board::sig("VELLUMAR.SDB")).c_str(), 0444); },
                    "\nThe signature file is read-only.\n"},
        // Without the block there is no user-base directory.
        FailureCase{"a CONFIG.PRO of 1999 bytes",
                    [](Board& b) {
                        // One byte short of the 2000 that are needed; this overwrites the good
                        // configuration written at the start.
                        ConfigFields fields;
                        fields.size = 1999;
                        b.writeConfig(fields);
                    },
                    "\nCould not open the signature file (not found).\n"
                    "  @/pb/CONFIG.PRO: holds 1999 bytes, fewer than the 2000 of a CONFIG.PRO\n"}),
    NamedBy<&FailureCase::comment>());

}  // namespace
}  // namespace qv::test
