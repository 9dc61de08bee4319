// web-test-board: the board of the browser tests, and the screens that the
// module draws on it through the recording binding.
//
//   web-test-board make DIR          writes the board into DIR
//   web-test-board screens DIR KEYS  prints the screen when the module waits
//                                    for the key after KEYS and the screen
//                                    after the Esc that follows, as JSON
//
// The board: TOPFILES.IDX with the three files of area 1 first and numbered
// entries after them (three pages), FILE-AREAS naming area 1 as files/, and
// the files themselves, whose bytes hold what a transfer must carry
// untouched: 0xFF (telnet's IAC), CR NUL, Ctrl-X (Zmodem's ZDLE, five of them
// its abort), a Zmodem header and "OO".
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <random>
#include <string>
#include <vector>

#include "terminal/TerminalGlyphs.h"
#include "tests/module/Board.h"
#include "tests/support/RecordedSession.h"

namespace qv {
namespace {

constexpr std::size_t kLargeFileSize = 24 * 1024 * 1024;  // outlasts a tab's closing
constexpr int kNumberedEntries = 45;

std::string everyByteFile() {
    std::string bytes;
    for (int round = 0; round < 16; ++round) {
        for (int value = 0; value < 256; ++value) {
            bytes += static_cast<char>((value * (2 * round + 1)) & 0xFF);
        }
    }
    bytes += std::string("\r\0\r\0", 4);
    bytes += std::string(5, '\x18');
    bytes +=
        "**\x18"
        "B0000000000000000\r\x8a\x11";
    bytes += "OO\xff\xff\xff";
    return bytes;
}

std::string crNulFile() {
    std::string bytes;
    for (int line = 1; line <= 200; ++line) {
        bytes += "line " + std::to_string(line) + " \xff\x18 of the text";
        bytes += std::string("\r\0", 2);
    }
    return bytes;
}

std::string randomFile(std::size_t size) {
    std::mt19937 random(1994);
    std::string bytes(size, '\0');
    for (char& c : bytes) {
        c = static_cast<char>(random() & 0xFF);
    }
    return bytes;
}

const std::vector<TopFile> kFiles = {
    {900, 1, "ALLBYTES.BIN", "Every byte value, 0xFF and Ctrl-X among them"},
    {800, 1, "CRNUL.TXT", "Lines that end in CR NUL"},
    {700, 1, "LARGE.DAT", "Random bytes, 24 MB"},
};

// Writes the bytes as the file's whole content; false (with the reason on
// standard error) when that failed.
bool writeFile(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    out.close();
    if (!out) {
        std::cerr << "web-test-board: cannot write " << path << ": " << std::strerror(errno)
                  << "\n";
    }
    return static_cast<bool>(out);
}

bool makeBoard(const std::string& dir) {
    std::string index;
    std::vector<TopFile> entries = kFiles;
    for (int n = 1; n <= kNumberedEntries; ++n) {
        entries.push_back(numberedFile(n));
    }
    for (const TopFile& file : entries) {
        const TopFileEntry::Record record = recordOf(file);
        index.append(record.begin(), record.end());
    }
    std::error_code error;
    std::filesystem::create_directories(dir + "/files", error);
    return writeFile(dir + "/TOPFILES.IDX", index) && writeFile(dir + "/FILE-AREAS", "1 files\n") &&
           writeFile(dir + "/files/ALLBYTES.BIN", everyByteFile()) &&
           writeFile(dir + "/files/CRNUL.TXT", crNulFile()) &&
           writeFile(dir + "/files/LARGE.DAT", randomFile(kLargeFileSize));
}

// A JSON string of the UTF-8 bytes.
std::string jsonString(std::string_view text) {
    std::string out = "\"";
    for (char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (byte < 0x20) {
            static const char kHex[] = "0123456789abcdef";
            out += "\\u00";
            out += kHex[byte >> 4];
            out += kHex[byte & 15];
        } else {
            out += c;
        }
    }
    return out + "\"";
}

// 25 rows of 80 cells, each [glyph as the host sends it in UTF-8, attribute].
std::string jsonScreen(const RecordedScreen& screen) {
    std::string out = "[";
    for (int row = 1; row <= RecordedScreen::kRows; ++row) {
        out += row == 1 ? "[" : ",\n [";
        for (int column = 1; column <= RecordedScreen::kColumns; ++column) {
            const Cell& cell = screen.at(column, row);
            out += column == 1 ? "[" : ",[";
            out += jsonString(terminalGlyph(cell.ch, GlyphEncoding::kUtf8));
            out += "," + std::to_string(cell.attribute) + "]";
        }
        out += "]";
    }
    return out + "]";
}

int printScreens(const std::string& dir, const std::string& keys) {
    RecordingHost host;
    host.setSystemDirectory(dir);
    const RecordedSession session = recordSession(host, keys);
    std::cout << "{\"beforeEsc\":" << jsonScreen(session.beforeEsc)
              << ",\n\"atEnd\":" << jsonScreen(session.atEnd) << "}\n";
    return 0;
}

}  // namespace
}  // namespace qv

int main(int argc, char** argv) {
    const std::vector<std::string> args(argv + 1, argv + argc);
    if (args.size() == 2 && args[0] == "make") {
        return qv::makeBoard(args[1]) ? 0 : 1;
    }
    if (args.size() == 3 && args[0] == "screens") {
        return qv::printScreens(args[1], args[2]);
    }
    std::cerr << "usage: web-test-board make DIR | screens DIR KEYS\n";
    return 2;
}
