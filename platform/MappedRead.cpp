#include "platform/MappedRead.h"

#include <signal.h>
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>

namespace qv {

namespace {

// About this much of the mapping is looked at before it is let go.
constexpr std::size_t kPieceTarget = 1024 * 1024;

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

MappedReadResult readMapped(int descriptor, std::uint64_t offset, std::uint64_t size,
                            std::size_t unit, const TakePiece& take) {
    if (unit == 0 || offset % memoryPageSize() != 0 || size > SIZE_MAX) {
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
    bool shortened = false;
    {
        BusErrorGuard guard(bytes, length);
        if (!guard.installed()) {
            ::munmap(mapped, length);
            return MappedReadResult::kNotMapped;
        }
        ::madvise(mapped, length, MADV_SEQUENTIAL);
        const std::size_t piece = pieceSizeFor(unit);
        for (std::size_t at = 0; at < length; at += piece) {
            const std::size_t count = std::min(piece, length - at);
            take(bytes + at, count);
            // Pages already looked at leave the process's memory.
            ::madvise(bytes + at, count, MADV_DONTNEED);
        }
        shortened = guard.shortened();
    }
    ::munmap(mapped, length);
    return shortened ? MappedReadResult::kShortened : MappedReadResult::kRead;
}

}  // namespace qv
