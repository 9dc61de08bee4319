// Control over the global operator new and delete that this test program
// replaces: nothrow allocations can be made to fail on demand, and the
// releases of chosen pointers are counted.
#pragma once

#include <cstddef>

namespace qv::test {

// While an object lives, the next `times` nothrow allocations
// (new (std::nothrow) T and T[]) give null. Other allocations are unaffected.
class NothrowFailures {
  public:
    explicit NothrowFailures(int times);
    ~NothrowFailures();
    NothrowFailures(const NothrowFailures&) = delete;
    NothrowFailures& operator=(const NothrowFailures&) = delete;

    // The failures not used up yet.
    int pending() const;
};

// While an object lives, counts how often each watched pointer is passed to
// a global operator delete. Holds up to kCapacity pointers.
class ReleaseWatch {
  public:
    static constexpr std::size_t kCapacity = 64;

    ReleaseWatch();
    ~ReleaseWatch();
    ReleaseWatch(const ReleaseWatch&) = delete;
    ReleaseWatch& operator=(const ReleaseWatch&) = delete;

    // Returns pointer, so that an allocation can be watched where it is made.
    template <typename T>
    T* watch(T* pointer) {
        watchAddress(pointer);
        return pointer;
    }
    // How often pointer was released since it was watched; 0 when unwatched.
    int releases(const void* pointer) const;

  private:
    void watchAddress(const void* pointer);
};

}  // namespace qv::test
