// make-sample-board SOURCES BOARD: builds the sample board's system directory
// BOARD from the readable sources in SOURCES (samples/board). Exit code 0, or
// 1 with a message on standard error.
#include <cstdio>

#include "samples/SampleBoard.h"

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: make-sample-board SOURCE_DIRECTORY BOARD_DIRECTORY\n");
        return 1;
    }
    std::string error = qv::buildSampleBoard(argv[1], argv[2]);
    if (!error.empty()) {
        std::fprintf(stderr, "make-sample-board: %s\n", error.c_str());
        return 1;
    }
    return 0;
}
