// Writes a large board for the qelutil benchmark into the directory given:
// pb/ (CONFIG.PRO, FILESIDX.PB of 500 000 records), c/txt/TOPFILES.ASC of
// 5 000 data lines, c/users/USERSIDX.BBS of 200 000 users and
// c/sig/VELLUMAR.SDB of 200 000 signatures, each count times the scale given
// (1 by default). CONFIG.PRO names the last three directories as DOS paths
// on drive C:, which is DOSDRIVE_C=<dir>/c.
#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "formats/ConfigPro.h"
#include "formats/FilesIndex.h"
#include "formats/SignatureBase.h"
#include "formats/UserIndex.h"

namespace {

// The sizes at scale 1.
constexpr int kBaseFileRecords = 500000;
constexpr int kBaseListLines = 5000;
constexpr std::uint32_t kBaseUsers = 200000;
constexpr std::uint32_t kBaseSignatures = 200000;

int fileRecords = kBaseFileRecords;
int listLines = kBaseListLines;
std::uint32_t userCount = kBaseUsers;
std::uint32_t signatureCount = kBaseSignatures;

void setScale(int scale) {
    fileRecords = kBaseFileRecords * scale;
    listLines = kBaseListLines * scale;
    userCount = kBaseUsers * static_cast<std::uint32_t>(scale);
    signatureCount = kBaseSignatures * static_cast<std::uint32_t>(scale);
}

void save(const std::filesystem::path& path, const std::vector<std::uint8_t>& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
}

std::string fileName(int number) {
    char name[16];
    std::snprintf(name, sizeof name, "F%07d.ZIP", number);
    return name;
}

void makeConfig(const std::filesystem::path& board) {
    std::vector<std::uint8_t> bytes(3000, 0);
    auto put = [&](std::size_t offset, const std::string& text) {
        std::copy(text.begin(), text.end(), bytes.begin() + static_cast<std::ptrdiff_t>(offset));
    };
    put(qv::ConfigBlock::kDisplayFileDirectory, "C:\\TXT\\");
    put(qv::ConfigBlock::kUserBaseDirectory, "C:\\USERS");
    put(qv::ConfigBlock::kEditor, "ED.EXE");
    put(qv::ConfigBlock::kSignatureDirectory, "C:\\SIG\\");
    save(board / "pb" / "CONFIG.PRO", bytes);
}

// Names in mixed case, every 50th slot empty, every 20th name a duplicate of
// the one before it in another area.
void makeFileIndex(const std::filesystem::path& board) {
    std::vector<std::uint8_t> bytes;
    for (int i = 0; i < fileRecords; ++i) {
        std::string name = i % 20 == 1 ? fileName(i - 1) : fileName(i);
        if (i % 3 == 0) {
            for (char& c : name) {
                c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
            }
        }
        if (i % 50 == 49) {
            name.clear();
        }
        qv::filesidx::appendRecord(bytes, name, static_cast<std::uint16_t>(1 + i % 700));
    }
    save(board / "pb" / "FILESIDX.PB", bytes);
}

// Data lines for files spread over the whole index, one in ten missing.
void makeList(const std::filesystem::path& board, std::mt19937& random) {
    std::string text = "  Top downloads\r\n" + std::string(70, '\xC4') + "\r\n";
    for (int line = 1; line <= listLines; ++line) {
        const int number =
            static_cast<int>(random() % fileRecords) + (line % 10 == 0 ? fileRecords : 0);
        char row[128];
        std::snprintf(row, sizeof row, "\xB3%4d \xB3 %-12s \xB3 %5u \xB3 %-40s \xB3\r\n", line,
                      fileName(number).c_str(), static_cast<unsigned>(random() % 60000),
                      "A file of the benchmark board");
        text += row;
    }
    save(board / "c" / "txt" / "TOPFILES.ASC", std::vector<std::uint8_t>(text.begin(), text.end()));
}

// Users 1..userCount in shuffled order; signatures of users up to 1.25 times as
// many, so that about one in five is dropped, with texts of 0..600 bytes.
void makeUsersAndSignatures(const std::filesystem::path& board, std::mt19937& random) {
    std::vector<std::uint32_t> users(userCount);
    for (std::uint32_t i = 0; i < userCount; ++i) {
        users[i] = i + 1;
    }
    std::shuffle(users.begin(), users.end(), random);
    std::vector<std::uint8_t> index;
    for (std::uint32_t user : users) {
        qv::usersidx::appendRecord(index, user, user);
    }
    save(board / "c" / "users" / "USERSIDX.BBS", index);

    std::vector<std::uint8_t> base;
    for (std::uint32_t i = 0; i < signatureCount; ++i) {
        const std::uint32_t user =
            static_cast<std::uint32_t>(random() % (userCount + userCount / 4));
        const std::uint16_t length = static_cast<std::uint16_t>(random() % 601);
        qv::sigbase::appendRecord(base, user, std::string(length, static_cast<char>('a' + i % 26)));
    }
    save(board / "c" / "sig" / "VELLUMAR.SDB", base);
}

}  // namespace

int main(int argc, char** argv) {
    const int scale = argc == 3 ? std::atoi(argv[2]) : 1;
    if ((argc != 2 && argc != 3) || scale < 1 || scale > 64) {
        std::fprintf(stderr, "usage: utility_bench_board DIRECTORY [SCALE]\n");
        return 2;
    }
    setScale(scale);
    const std::filesystem::path board = argv[1];
    for (const char* sub : {"pb", "c/txt", "c/users", "c/sig"}) {
        std::filesystem::create_directories(board / sub);
    }
    std::mt19937 random(2026);
    makeConfig(board);
    makeFileIndex(board);
    makeList(board, random);
    makeUsersAndSignatures(board, random);
    return 0;
}
