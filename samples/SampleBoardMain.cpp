// make-sample-board SOURCES BOARD: builds the sample board's system directory
// BOARD from the readable sources in SOURCES (samples/board). Exit code 0; 1
// with a message on standard error; 2 after a wrong command line.
#include <cstdio>
#include <iostream>
#include <optional>
#include <string>

#include "samples/SampleBoard.h"
#include "terminal/ProgramOptions.h"

namespace {

constexpr qv::ProgramDescription kProgram{
    "make-sample-board", qv::kQuorvikRelease,
    "usage: make-sample-board SOURCE_DIRECTORY BOARD_DIRECTORY\n"
    "Builds a sample board's system directory from its readable sources\n"
    "(samples/board); qelutil TF and LI then index it.\n"
    "  --help      show this text\n"
    "  --version   show the version\n"};

}  // namespace

int main(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        const std::string argument = argv[i];
        if (std::optional<int> answered = qv::answerStandardOption(argument, kProgram, std::cout)) {
            return *answered;
        }
        if (argument.rfind("--", 0) == 0) {
            return qv::rejectCommandLine(kProgram, "unknown option " + argument, std::cerr);
        }
    }
    if (argc != 3) {
        return qv::rejectCommandLine(kProgram, "two directories are needed", std::cerr);
    }
    std::string error = qv::buildSampleBoard(argv[1], argv[2]);
    if (!error.empty()) {
        std::fprintf(stderr, "make-sample-board: %s\n", error.c_str());
        return 1;
    }
    return 0;
}
