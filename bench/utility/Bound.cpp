// A bound below any top-files indexer: the least that one must do beside the
// floor's plain read of its inputs, on this machine.
//
//   utility_bench_bound LIST INDEX OUT SIZE
//
// Reads LIST and INDEX with read(2) in 64 KB blocks as the floor does; takes
// from each data line of LIST (a digit fourth) the first eight bytes of its
// name into a table of one bit in 32 a name; meets every 15-byte record of
// INDEX with the cheapest test that can tell a wanted name (its first eight
// bytes folded to upper case, hashed, one bit of the table, counted without
// a branch); and writes SIZE bytes of zeros, as many as the indexer's index
// holds, to a new file renamed over OUT. It parses no field but the name, looks up no record that
// passed the test and builds no record: every correct indexer does more.
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "formats/FilesIndex.h"

namespace {

constexpr std::size_t kBlockSize = 64 * 1024;
constexpr std::size_t kRecordSize = qv::filesidx::kRecordSize;
// A whole number of records, so that no record is cut by a block's end.
constexpr std::size_t kRecordBlockSize = kRecordSize * 4096;
constexpr std::uint64_t kFold = ~(0x20 * 0x0101010101010101ull);
constexpr std::uint64_t kHash = 0x9E3779B97F4A7C15ull;

// On a page boundary: a read into a buffer that is not ran several times
// slower here.
alignas(4096) unsigned char block[kBlockSize];

bool fail(const char* path) {
    std::fprintf(stderr, "utility_bench_bound: %s: %s\n", path, std::strerror(errno));
    return false;
}

// Reads path to its end in blocks of blockSize; take(bytes, size) gets each.
template <class Take>
bool readFile(const char* path, std::size_t blockSize, Take take) {
    const int in = ::open(path, O_RDONLY);
    if (in < 0) {
        return fail(path);
    }
    for (;;) {
        const ssize_t got = ::read(in, block, blockSize);
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got <= 0) {
            ::close(in);
            return got == 0 || fail(path);
        }
        take(block, std::size_t(got));
    }
}

// The first eight bytes of the name of a data line, folded; 0 for another line.
std::uint64_t namePrefix(const unsigned char* line, std::size_t size) {
    if (size < 4 || line[3] < '0' || line[3] > '9') {
        return 0;
    }
    const void* bar = std::memchr(line + 1, 0xB3, size - 1);
    if (bar == nullptr) {
        return 0;
    }
    const unsigned char* at = static_cast<const unsigned char*>(bar) + 1;
    const unsigned char* end = line + size;
    while (at != end && *at == ' ') {
        ++at;
    }
    unsigned char name[8] = {};
    for (std::size_t i = 0; i < 8 && at != end && *at != ' '; ++i, ++at) {
        name[i] = *at;
    }
    std::uint64_t word;
    std::memcpy(&word, name, sizeof word);
    return word & kFold;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 5) {
        std::fprintf(stderr, "usage: utility_bench_bound LIST INDEX OUT SIZE\n");
        return 2;
    }
    std::vector<std::uint64_t> prefixes;
    std::string line;
    const bool listRead =
        readFile(argv[1], kBlockSize, [&](const unsigned char* bytes, std::size_t size) {
            const unsigned char* at = bytes;
            const unsigned char* end = bytes + size;
            while (at != end) {
                const void* lf = std::memchr(at, '\n', std::size_t(end - at));
                const unsigned char* stop = lf ? static_cast<const unsigned char*>(lf) + 1 : end;
                line.append(reinterpret_cast<const char*>(at), std::size_t(stop - at));
                if (lf != nullptr) {
                    const auto* text = reinterpret_cast<const unsigned char*>(line.data());
                    if (const std::uint64_t prefix = namePrefix(text, line.size())) {
                        prefixes.push_back(prefix);
                    }
                    line.clear();
                }
                at = stop;
            }
        });
    if (!listRead) {
        return 1;
    }
    unsigned bits = 12;
    while ((std::size_t{1} << bits) < 32 * prefixes.size()) {
        ++bits;
    }
    std::vector<std::uint64_t> filter(std::size_t{1} << (bits - 6), 0);
    for (std::uint64_t prefix : prefixes) {
        const std::uint64_t bit = prefix * kHash >> (64 - bits);
        filter[bit >> 6] |= std::uint64_t{1} << (bit & 63);
    }
    std::size_t passed = 0;
    const bool indexRead =
        readFile(argv[2], kRecordBlockSize, [&](const unsigned char* bytes, std::size_t size) {
            const std::size_t records = size / kRecordSize;
            for (std::size_t i = 0; i < records; ++i) {
                std::uint64_t word;
                std::memcpy(&word, bytes + i * kRecordSize, sizeof word);
                const std::uint64_t bit = (word & kFold) * kHash >> (64 - bits);
                passed += filter[bit >> 6] >> (bit & 63) & 1;
            }
        });
    if (!indexRead) {
        return 1;
    }
    const std::string fresh = std::string(argv[3]) + ".new";
    const int out = ::open(fresh.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (out < 0) {
        return fail(fresh.c_str()) ? 0 : 1;
    }
    std::memset(block, 0, kBlockSize);
    bool written = true;
    for (std::size_t left = std::strtoull(argv[4], nullptr, 10); left > 0 && written;) {
        const std::size_t piece = left < kBlockSize ? left : kBlockSize;
        written = ::write(out, block, piece) == ssize_t(piece);
        left -= piece;
    }
    if (::close(out) != 0 || !written || ::rename(fresh.c_str(), argv[3]) != 0) {
        return fail(argv[3]) ? 0 : 1;
    }
    // The count keeps the test from being left out as unused.
    return passed == SIZE_MAX ? 1 : 0;
}
