#include "platform/MappedRead.h"

#include <sched.h>
#include <signal.h>
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <system_error>
#include <thread>
#include <vector>

namespace qv {

namespace {

// About this much of the mapping is looked at before it is let go.
constexpr std::size_t kPieceTarget = 1024 * 1024;
// The least that a part of its own is worth.
constexpr std::size_t kPartLeast = 1024 * 1024;

// The mapping being read, for the bus-error handler. A file cut short under
// a mapping makes its pages past the new end raise SIGBUS; the handler puts
// a page of zeros in their place, so that the reader goes on to the end of
// its pass, and marks the read as shortened.
struct GuardedRange {
    volatile std::uintptr_t begin = 0;
    volatile std::uintptr_t end = 0;
    volatile sig_atomic_t shortened = 0;
    std::uintptr_t pageMask = 0;
    struct sigaction previous {};
};
GuardedRange guarded;

void onBusError(int signal, siginfo_t* info, void* context) {
    const auto address = reinterpret_cast<std::uintptr_t>(info->si_addr);
    if (address >= guarded.begin && address < guarded.end) {
        void* page = reinterpret_cast<void*>(address & ~guarded.pageMask);
        if (::mmap(page, guarded.pageMask + 1, PROT_READ, MAP_PRIVATE | MAP_ANONYMOUS | MAP_FIXED,
                   -1, 0) != MAP_FAILED) {
            guarded.shortened = 1;
            return;
        }
    }
    // Not a page of the mapping: the fault is someone else's.
    if (guarded.previous.sa_flags & SA_SIGINFO) {
        guarded.previous.sa_sigaction(signal, info, context);
        return;
    }
    ::sigaction(SIGBUS, &guarded.previous, nullptr);
}

// Installs the handler for the mapping at bytes, and takes it away again.
class BusErrorGuard {
  public:
    BusErrorGuard(const std::uint8_t* bytes, std::size_t size) {
        guarded.pageMask = memoryPageSize() - 1;
        guarded.shortened = 0;
        guarded.begin = reinterpret_cast<std::uintptr_t>(bytes);
        guarded.end = guarded.begin + size;
        struct sigaction action {};
        action.sa_sigaction = onBusError;
        action.sa_flags = SA_SIGINFO;
        sigemptyset(&action.sa_mask);
        installed_ = ::sigaction(SIGBUS, &action, &guarded.previous) == 0;
    }
    ~BusErrorGuard() {
        if (installed_) {
            ::sigaction(SIGBUS, &guarded.previous, nullptr);
        }
        guarded.begin = 0;
        guarded.end = 0;
    }
    BusErrorGuard(const BusErrorGuard&) = delete;
    BusErrorGuard& operator=(const BusErrorGuard&) = delete;

    bool installed() const { return installed_; }
    bool shortened() const { return guarded.shortened != 0; }

  private:
    bool installed_ = false;
};

// A whole number of pages and of units, about kPieceTarget bytes.
std::size_t pieceSizeFor(std::size_t unit) {
    const std::size_t page = memoryPageSize();
    std::size_t step = unit;
    while (step % page != 0) {
        step += unit;
    }
    return step * std::max<std::size_t>(1, kPieceTarget / step);
}

}  // namespace

std::size_t memoryPageSize() {
    static const std::size_t size = static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
    return size;
}

namespace {

// Hands the pieces of part of the mapping to take, letting each go after.
void readPart(std::uint8_t* bytes, std::size_t length, std::size_t piece, std::size_t part,
              std::size_t parts, const TakePartPiece& take) {
    const std::size_t pieces = (length + piece - 1) / piece;
    const std::size_t last = pieces * (part + 1) / parts;
    for (std::size_t index = pieces * part / parts; index < last; ++index) {
        const std::size_t at = index * piece;
        const std::size_t count = std::min(piece, length - at);
        take(part, bytes + at, count);
        // Pages already looked at leave the process's memory.
        ::madvise(bytes + at, count, MADV_DONTNEED);
    }
}

// Reads the parts after the first each in a thread of its own and the first
// in this one; where no thread can be had, the parts are read here in turn.
void readParts(std::uint8_t* bytes, std::size_t length, std::size_t piece, std::size_t parts,
               const TakePartPiece& take) {
    std::vector<std::thread> workers;
    std::size_t started = 1;
    try {
        for (; started < parts; ++started) {
            workers.emplace_back(readPart, bytes, length, piece, started, parts, std::cref(take));
        }
    } catch (const std::system_error&) {
        // Fewer threads than parts: this one reads the others after its own.
    }
    readPart(bytes, length, piece, 0, parts, take);
    for (std::thread& worker : workers) {
        worker.join();
    }
    for (std::size_t part = started; part < parts; ++part) {
        readPart(bytes, length, piece, part, parts, take);
    }
}

}  // namespace

std::size_t processorsToRunOn() {
    cpu_set_t allowed;
    CPU_ZERO(&allowed);
    if (::sched_getaffinity(0, sizeof allowed, &allowed) != 0) {
        return 1;
    }
    return static_cast<std::size_t>(std::max(1, CPU_COUNT(&allowed)));
}

MappedReadResult readMappedInParts(int descriptor, std::uint64_t offset, std::uint64_t size,
                                   std::size_t unit, std::size_t parts,
                                   const TakePartPiece& take) {
    if (unit == 0 || parts == 0 || offset % memoryPageSize() != 0 || size > SIZE_MAX) {
        return MappedReadResult::kNotMapped;
    }
    if (size == 0) {
        return MappedReadResult::kRead;
    }
    const auto length = static_cast<std::size_t>(size);
    void* mapped = ::mmap(nullptr, length, PROT_READ, MAP_PRIVATE, descriptor, off_t(offset));
    if (mapped == MAP_FAILED) {
        return MappedReadResult::kNotMapped;
    }
    auto* bytes = static_cast<std::uint8_t*>(mapped);
    // A thread pays for itself only with a megabyte or so to read.
    parts = std::min({parts, processorsToRunOn(), std::max<std::size_t>(1, length / kPartLeast)});
    bool shortened = false;
    {
        BusErrorGuard guard(bytes, length);
        if (!guard.installed()) {
            ::munmap(mapped, length);
            return MappedReadResult::kNotMapped;
        }
        ::madvise(mapped, length, MADV_SEQUENTIAL);
        readParts(bytes, length, pieceSizeFor(unit), parts, take);
        shortened = guard.shortened();
    }
    ::munmap(mapped, length);
    return shortened ? MappedReadResult::kShortened : MappedReadResult::kRead;
}

MappedReadResult readMapped(int descriptor, std::uint64_t offset, std::uint64_t size,
                            std::size_t unit, const TakePiece& take) {
    return readMappedInParts(
        descriptor, offset, size, unit, 1,
        [&take](std::size_t, const std::uint8_t* bytes, std::size_t count) { take(bytes, count); });
}

}  // namespace qv
