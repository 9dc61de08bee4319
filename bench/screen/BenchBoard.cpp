/*
 * Builds a board's index in a scratch directory: the constructor encodes kEntries records one
 * after the other into one buffer and writes it in a single call, and the destructor deletes the
 * directory. One generator with a fixed seed runs through all the entries, so an extra draw in one
 * of them changes those after it.
 */
#include "bench/screen/BenchBoard.h"

#include <array>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "formats/TopFilesIndex.h"

namespace qv {

namespace {

using Record = topfiles::Record;

const char* const kStems[] = {"PKZ", "ARJ", "LHA", "TLX", "QMDM", "DSZ", "RAR", "TDRAW",
                              "PCB", "MSG", "TG",  "ZIP", "BNU",  "FD",  "SQZ", "HS"};
const char* const kExtensions[] = {".ZIP", ".EXE", ".LZH", ".ARJ", ".RAR"};
const char* const kWords[] = {"the",    "shareware", "archiver", "terminal", "program",
                              "for",    "DOS",       "version",  "utility",  "fast",
                              "door",   "BBS",       "with",     "and",      "games",
                              "editor", "ANSI",      "mail",     "tosser",   "registered"};

void fail(const std::string& what) {
    std::perror(what.c_str());
    std::exit(1);
}

// Entry n of the list: a name of 8.3, a description of 8 to 49 characters,
// and a count that falls with n.
Record entry(int n, std::mt19937& random) {
    // Entry 0 gets 2400 / 1 + 12 = 2412, entry 99 gets 2400 / 100 + 12 = 36; integer division
    // gives entry 98 the same 36.
    const auto downloads = static_cast<std::uint16_t>(2400 / (n + 1) + 12);
    const std::string name = std::string(kStems[random() % std::size(kStems)]) +
                             std::to_string(100 + random() % 900) +
                             kExtensions[random() % std::size(kExtensions)];
    const std::size_t length = 8 + random() % 42;
    std::string description;
    while (description.size() < length) {
        description += description.empty() ? "" : " ";
        description += kWords[random() % std::size(kWords)];
    }
    // The cut may fall inside a word or after a space: at length 8, "version fast" becomes
    // "version " and then "version".
    description.resize(length);
    while (!description.empty() && description.back() == ' ') {
        description.pop_back();
    }
    return topfiles::encode(downloads, static_cast<std::uint16_t>(1 + n % 7), name, description);
}

}  // namespace

BenchBoard::BenchBoard() {
    char pattern[] = "/tmp/bench-screen-XXXXXX";
    // mkdtemp writes the name it chose into pattern, so path_ is taken only afterwards.
    if (mkdtemp(pattern) == nullptr) {
        fail("mkdtemp");
    }
    path_ = pattern;
    std::mt19937 random(1993);
    std::vector<std::uint8_t> bytes;
    for (int n = 0; n < kEntries; ++n) {
        const auto record = entry(n, random);
        bytes.insert(bytes.end(), record.begin(), record.end());
    }
    const std::string index = path_ + "/TOPFILES.IDX";
    std::FILE* file = std::fopen(index.c_str(), "wb");
    // Buffered bytes may be written only at fclose, so its result counts too.
    if (file == nullptr || std::fwrite(bytes.data(), 1, bytes.size(), file) != bytes.size() ||
        std::fclose(file) != 0) {
        fail(index);
    }
}

BenchBoard::~BenchBoard() {
    // With an error_code a failed removal is not thrown out of the destructor.
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
}

}  // namespace qv
