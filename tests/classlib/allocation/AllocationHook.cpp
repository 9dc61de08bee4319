// Replaces every plain form of the global operator new and delete with one
// pair on malloc and free, so that nothrow allocations can fail on request
// and releases can be counted. The sanitizers still see every block through
// malloc and free. Nothing here allocates.
#include "tests/classlib/allocation/AllocationHook.h"

#include <array>
#include <cstdlib>
#include <new>

namespace qv::test {
namespace {

int failuresLeft = 0;

struct Watched {
    const void* pointer;
    int releases;
};
std::array<Watched, ReleaseWatch::kCapacity> watched{};
std::size_t watchedCount = 0;

void* allocate(std::size_t size) {
    return std::malloc(size == 0 ? 1 : size);
}

void* allocateOrThrow(std::size_t size) {
    void* block = allocate(size);
    if (block == nullptr) {
        throw std::bad_alloc();
    }
    return block;
}

void* allocateUnlessFailing(std::size_t size) {
    if (failuresLeft > 0) {
        --failuresLeft;
        return nullptr;
    }
    return allocate(size);
}

void release(void* block) {
    for (std::size_t i = 0; i < watchedCount; ++i) {
        if (watched[i].pointer == block) {
            ++watched[i].releases;
        }
    }
    std::free(block);
}

}  // namespace

NothrowFailures::NothrowFailures(int times) {
    failuresLeft = times;
}

NothrowFailures::~NothrowFailures() {
    failuresLeft = 0;
}

int NothrowFailures::pending() const {
    return failuresLeft;
}

ReleaseWatch::ReleaseWatch() {
    watchedCount = 0;
}

ReleaseWatch::~ReleaseWatch() {
    watchedCount = 0;
}

void ReleaseWatch::watchAddress(const void* pointer) {
    if (watchedCount == watched.size()) {
        std::abort();  // a test watches more than it said it would
    }
    watched[watchedCount++] = {pointer, 0};
}

int ReleaseWatch::releases(const void* pointer) const {
    for (std::size_t i = 0; i < watchedCount; ++i) {
        if (watched[i].pointer == pointer) {
            return watched[i].releases;
        }
    }
    return 0;
}

}  // namespace qv::test

void* operator new(std::size_t size) {
    return qv::test::allocateOrThrow(size);
}
void* operator new[](std::size_t size) {
    return qv::test::allocateOrThrow(size);
}
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    return qv::test::allocateUnlessFailing(size);
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
    return qv::test::allocateUnlessFailing(size);
}
void operator delete(void* block) noexcept {
    qv::test::release(block);
}
void operator delete[](void* block) noexcept {
    qv::test::release(block);
}
void operator delete(void* block, std::size_t) noexcept {
    qv::test::release(block);
}
void operator delete[](void* block, std::size_t) noexcept {
    qv::test::release(block);
}
void operator delete(void* block, const std::nothrow_t&) noexcept {
    qv::test::release(block);
}
void operator delete[](void* block, const std::nothrow_t&) noexcept {
    qv::test::release(block);
}
