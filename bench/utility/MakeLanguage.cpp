// Writes the language file of the qelutil LI benchmark: DIRECTORY/ENGLISH.PBL
// with 8 000 prompts times the scale given (1 by default, at most 8, as the
// count is 16 bits), each a text of 0 to 2 000 bytes and a second part of 0
// to 100: about 8 MB at scale 1.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "formats/LanguageFile.h"

namespace {

constexpr int kBasePrompts = 8000;

}  // namespace

int main(int argc, char** argv) {
    const int scale = argc == 3 ? std::atoi(argv[2]) : 1;
    if ((argc != 2 && argc != 3) || scale < 1 || scale > 8) {
        std::fprintf(stderr, "usage: utility_bench_language DIRECTORY [SCALE]\n");
        return 2;
    }
    std::mt19937 random(2027);
    std::vector<qv::language::Prompt> prompts(static_cast<std::size_t>(kBasePrompts * scale));
    for (std::size_t i = 0; i < prompts.size(); ++i) {
        prompts[i].text.assign(random() % 2001, static_cast<char>('a' + i % 26));
        prompts[i].secondPart.assign(random() % 101, 'Y');
    }
    const std::vector<std::uint8_t> bytes = qv::language::encodeFile("English", "", prompts);
    std::filesystem::create_directories(argv[1]);
    std::ofstream out(std::filesystem::path(argv[1]) / "ENGLISH.PBL",
                      std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
    return out ? 0 : 1;
}
