// fuzz-seeds BOARD CORPUS: writes the seed inputs of every fuzz target into
// CORPUS/<target>/, in each target's framing, from the files of the sample
// board in BOARD (as make-sample.sh builds it), a few key and prompt texts
// of our own, the host's own telnet opening and drop files.
#include <cctype>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "bbshost/wire/TelnetWire.h"
#include "formats/Door32Sys.h"
#include "fuzz/FuzzInput.h"

namespace fs = std::filesystem;
using qv::fuzz::appendPart;
using qv::fuzz::appendU16;

namespace {

std::string upper(std::string text) {
    // toupper is undefined for a negative char, so bytes above 7Fh go through unsigned char first.
    for (char& c : text) {
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    }
    return text;
}

// The content of the board's file of that name (any case, any folder).
std::string boardFile(const fs::path& board, const std::string& name) {
    // Only the name on disk is put in upper case, so callers must pass name in upper case already.
    // If several folders hold the file, the first one the walk meets wins.
    for (const auto& entry : fs::recursive_directory_iterator(board)) {
        if (entry.is_regular_file() && upper(entry.path().filename().string()) == name) {
            std::ifstream in(entry.path(), std::ios::binary);
            return std::string(std::istreambuf_iterator<char>(in),
                               std::istreambuf_iterator<char>());
        }
    }
    // A missing file is reported but does not stop the run: its seed is still made, with empty
    // content in its place, and the exit code stays 0.
    std::cerr << "fuzz-seeds: no " << name << " in " << board << "\n";
    return std::string();
}

// Writes each input as a file of its own under root_. One counter serves all targets, so the
// numbers in a single folder have gaps, and an add put between others renumbers every seed after
// it.
class Corpus {
  public:
    explicit Corpus(fs::path root) : root_(std::move(root)) {}

    void add(const std::string& target, const std::string& input) {
        const fs::path folder = root_ / target;
        fs::create_directories(folder);
        std::ofstream out(folder / ("seed-" + std::to_string(++count_)), std::ios::binary);
        out.write(input.data(), static_cast<std::streamsize>(input.size()));
    }

  private:
    fs::path root_;
    int count_ = 0;
};

// Each part gets its length in front; rest gets none, because the targets take it with
// FuzzInput::rest(). framed({"ab"}, "c") gives the bytes 02 00 'a' 'b' 'c'. appendPart cuts a part
// at 65535 bytes.
std::string framed(std::initializer_list<std::string> parts, const std::string& rest) {
    std::string input;
    for (const std::string& part : parts) {
        appendPart(input, part);
    }
    return input + rest;
}

void addKeySeeds(Corpus& corpus) {
    // The NUL is added as a char of its own, since a literal turned into a string would end there.
    const std::string keys = std::string("\x1b[A\x1bOB\x1b[5~\x1b[1;5C\x1bOp\x7f") + '\0' +
                             "ab\r\x1b\x1b[21~\xe2\x96\xba\xc3";
    // Bit 0 of the first byte picks UTF-8 or CP437. The marker FFh does not occur in keys, so the
    // wait runs out only at the target's last expire().
    for (char flags : {'\0', '\1'}) {
        corpus.add("terminal_key_decoder", std::string(1, flags) + "\xff" + keys);
    }
    std::string timed;
    // The target reads pairs of tick step and byte, so these nine bytes arrive at ticks 1 to 9.
    // The explicit length keeps the NUL in the middle.
    for (char byte : std::string("\x1b[A\x1b[\0Hq\x1b", 9)) {
        timed += '\1';
        timed += byte;
    }
    corpus.add("queued_key_source", timed);
    const std::string sequences =
        std::string("\x1b[F\x1bOF\x1b[4~\x1b[8^\x1b[7$\x1b[1;5H\x1bOx\x1b[[A\x1b[<0;1;2M") +
        "\x1b[24;80R\x1b[?1;2c\x1b\xff\x1b[\xff\x1bx\x1b\x1b[A\x1b[1\r";
    // Here the marker does occur in the text: the hold runs out once after a lone Esc and once
    // after Esc [.
    corpus.add("key_sequence_translator", "\xff" + sequences);
}

void addPromptSeeds(Corpus& corpus, const std::string& language, const std::string& index) {
    for (std::uint16_t number : {1, 2, 7, 300}) {
        // With flag 0 the target removes the index file and leaves the index bytes unused; with 1
        // it writes them as ENGLISH.PLI.
        for (char flags : {'\0', '\1'}) {
            std::string input;
            appendU16(input, number);
            input += flags;
            corpus.add("prompt_file", input + framed({language}, index));
        }
    }
    for (const char* text : {"Press ^Enter^ to go on", "\\HW colour \\1E \\^ \\\\\\ @AMENU@",
                             "@PRUNME@ and ^^ \\LB"}) {
        // The two bytes in front are the normal and the highlight argument of convertPrompt.
        corpus.add("prompt_text", std::string("\x07\x0f") + text);
    }
}

void addSettingsSeeds(Corpus& corpus, const std::string& settings) {
    corpus.add("settings_file", framed({"Quorvik", "TagChar", "*"}, settings));
    corpus.add("settings_file", framed({"Vellumar", "Editor", "ED.EXE"}, settings));
    // The spaces around 12 matter: the target expects to read back the trimmed value.
    corpus.add("settings_file", framed({"", "StatusPrompt", " 12 "}, settings));
    // The file lacks the section New but has the same key under Old, which the update must leave
    // alone.
    corpus.add("settings_file", framed({"New", "Key", "True"}, "[Old]\r\nKey=1\r\n"));
}

// What a telnet client answers to the host's opening: DO for each WILL.
std::string clientAnswer(const std::string& opening) {
    std::string answer = opening;
    // Steps by three, so opening must consist of three-byte commands only. FF FB 01 becomes FF FD
    // 01; other verbs go back unchanged.
    for (std::size_t i = 0; i + 2 < answer.size(); i += 3) {
        if (static_cast<unsigned char>(answer[i + 1]) == 0xFB) {
            answer[i + 1] = static_cast<char>(0xFD);
        }
    }
    return answer;
}

// Inputs of the telnet target: a mode byte, the cut lengths, the wire.
void addTelnetSeeds(Corpus& corpus) {
    std::string opening;
    qv::TelnetWire().start(opening);
    const std::string iac = "\xff";
    // The window size, 80 x 25, and the terminal type, as clients send them.
    const std::string naws =
        iac + "\xfb\x1f" + iac + "\xfa\x1f" + std::string("\0P\0\x19", 4) + iac + "\xf0";
    const std::string ttype = iac + "\xfa\x18" + std::string("\0ANSI", 5) + iac + "\xf0";
    const std::string keys = std::string("\x1b[B \r\0g\r\n", 10) + iac + iac + "\x1b";
    const std::string session = opening + clientAnswer(opening) + naws + ttype + keys;
    for (char mode : {'\0', '\1', '\2'}) {
        // Without cuts the wire is fed whole; otherwise in pieces of 1, 2, 3, 5, 7 and 11 bytes,
        // then the rest.
        for (const std::string& cuts : {std::string(), std::string("\1\2\3\5\7\x0b")}) {
            corpus.add("telnet_input", std::string(1, mode) + framed({cuts}, session));
        }
    }
}

// A drop file as a BBS package writes it for a telnet caller, and others.
void addDropFileSeeds(Corpus& corpus) {
    qv::DropFile telnet;
    telnet.commType = qv::CommType::kTelnet;
    telnet.commHandle = 7;
    telnet.baudRate = 115200;
    telnet.software = "Sample BBS 1.0";
    telnet.userRecord = 12;
    telnet.realName = "Ann Smith";
    telnet.handle = "ann";
    telnet.securityLevel = 50;
    telnet.minutesLeft = 30;
    telnet.emulation = qv::Emulation::kAnsi;
    telnet.node = 3;
    corpus.add("drop_file", qv::door32sys::text(telnet));
    // Bare LF line ends and a twelfth line; the next seed stops after eight lines and has a
    // negative and a non-numeric field.
    corpus.add("drop_file", "0\n0\n0\nLocal\n1\nSysop\nsysop\n255\n1440\n2\n1\nExtra line\n");
    corpus.add("drop_file", "1\r\n1\r\n38400\r\nBBS\r\n-1\r\nX\r\nY\r\nten\r\n");
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::cerr << "usage: fuzz-seeds BOARD CORPUS\n";
        return 2;
    }
    const fs::path board = argv[1];
    Corpus corpus(argv[2]);
    // This target feeds its whole input to the interpreter, so its seeds carry no framing.
    corpus.add("terminal_interpreter", boardFile(board, "QVLOGO.ANS"));
    corpus.add("terminal_interpreter", boardFile(board, "TOPFILES.ASC"));
    corpus.add("terminal_interpreter", "\x16\x01\x1f\x16\x08\x05\x0a\x19x\x05\x0c\x16\x07\x1b[2J");
    addKeySeeds(corpus);
    addPromptSeeds(corpus, boardFile(board, "ENGLISH.PBL"), boardFile(board, "ENGLISH.PLI"));
    addSettingsSeeds(corpus, boardFile(board, "MERIDEX.INI"));
    corpus.add("top_file_list", boardFile(board, "TOPFILES.IDX"));
    // The order must match the target's reads: TOPFILES.ASC is its part(), FILESIDX.PB its rest().
    corpus.add("top_files_indexer",
               framed({boardFile(board, "TOPFILES.ASC")}, boardFile(board, "FILESIDX.PB")));
    corpus.add("signature_packer",
               framed({boardFile(board, "VELLUMAR.SDB")}, boardFile(board, "USERSIDX.BBS")));
    addTelnetSeeds(corpus);
    addDropFileSeeds(corpus);
    return 0;
}
