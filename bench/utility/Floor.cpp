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

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

constexpr std::size_t kBlockSize = 64 * 1024;

char block[kBlockSize];

bool fail(const char* path) {
    std::fprintf(stderr, "utility_bench_floor: %s: %s\n", path, std::strerror(errno));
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
bool readFile(const char* path, int out = -1, unsigned long long keep = 0) {
    const int in = ::open(path, O_RDONLY);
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
        const std::size_t piece = keep < std::size_t(got) ? std::size_t(keep) : std::size_t(got);
        if (out >= 0 && piece > 0 && !writeAll(out, block, piece)) {
            ::close(in);
            return fail("the new file");
        }
        keep -= piece;
    }
    ::close(in);
    return true;
}

bool pack(const char* base, unsigned long long keep) {
    const std::size_t length = std::strlen(base);
    char* fresh = static_cast<char*>(std::malloc(length + 5));
    if (fresh == nullptr) {
        return false;
    }
    std::memcpy(fresh, base, length);
    std::memcpy(fresh + length, ".new", 5);
    const int out = ::open(fresh, O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (out < 0) {
        return fail(fresh);
    }
    const bool copied = readFile(base, out, keep);
    if (::close(out) != 0 || !copied) {
        ::unlink(fresh);
        return copied ? fail(fresh) : false;
    }
    const bool renamed = ::rename(fresh, base) == 0 || fail(base);
    std::free(fresh);
    return renamed;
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
