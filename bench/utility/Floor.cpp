// The floor of the qelutil benchmark: what reading a mode's input files costs
// at the least, a plain read(2) of each in 64 KB blocks, as cat does.
//
//   utility_bench_floor FILE...
//       reads each FILE to its end;
//   utility_bench_floor --pack BASE KEPT FILE...
//       reads each FILE, then BASE, writing the first KEPT bytes read from
//       BASE to a new file beside it, and renames the new file over BASE: the
//       least that a pack which keeps KEPT bytes must do.
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

constexpr std::size_t kBlockSize = 64 * 1024;

char block[kBlockSize];

bool fail(const std::string& path) {
    std::fprintf(stderr, "utility_bench_floor: %s: %s\n", path.c_str(), std::strerror(errno));
    return false;
}

bool writeAll(int descriptor, const char* bytes, std::size_t size) {
    while (size > 0) {
        const ssize_t put = ::write(descriptor, bytes, size);
        if (put < 0 && errno == EINTR) {
            continue;
        }
        if (put <= 0) {
            return false;
        }
        bytes += put;
        size -= static_cast<std::size_t>(put);
    }
    return true;
}

// Reads path to its end; the first keep bytes go to out when out is open.
bool readFile(const std::string& path, int out = -1, unsigned long long keep = 0) {
    const int in = ::open(path.c_str(), O_RDONLY);
    if (in < 0) {
        return fail(path);
    }
    for (;;) {
        const ssize_t got = ::read(in, block, kBlockSize);
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got < 0) {
            ::close(in);
            return fail(path);
        }
        if (got == 0) {
            break;
        }
        const std::size_t piece =
            static_cast<std::size_t>(std::min<unsigned long long>(keep, std::size_t(got)));
        if (out >= 0 && piece > 0 && !writeAll(out, block, piece)) {
            ::close(in);
            return fail(path + ".new");
        }
        keep -= piece;
    }
    ::close(in);
    return true;
}

bool pack(const std::string& base, unsigned long long keep) {
    const std::string fresh = base + ".new";
    const int out = ::open(fresh.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (out < 0) {
        return fail(fresh);
    }
    const bool copied = readFile(base, out, keep);
    if (::close(out) != 0 || !copied) {
        ::unlink(fresh.c_str());
        return copied ? fail(fresh) : false;
    }
    return ::rename(fresh.c_str(), base.c_str()) == 0 || fail(base);
}

}  // namespace

int main(int argc, char** argv) {
    int first = 1;
    const bool packing = argc >= 4 && std::strcmp(argv[1], "--pack") == 0;
    if (packing) {
        first = 4;
    }
    if (argc < 2 || (std::strcmp(argv[1], "--pack") == 0 && !packing)) {
        std::fprintf(stderr, "usage: utility_bench_floor [--pack BASE KEPT] FILE...\n");
        return 2;
    }
    for (int i = first; i < argc; ++i) {
        if (!readFile(argv[i])) {
            return 1;
        }
    }
    if (packing && !pack(argv[2], std::strtoull(argv[3], nullptr, 10))) {
        return 1;
    }
    return 0;
}
