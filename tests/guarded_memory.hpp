// Memory with an inaccessible page on either side, for proving that the searches read nothing
// outside the sequence they are given.
#ifndef MINDIST_TESTS_GUARDED_MEMORY_HPP_
#define MINDIST_TESTS_GUARDED_MEMORY_HPP_

#ifdef _WIN32
#ifndef NOMINMAX
#define NOMINMAX  // no min and max macros, which would hide std::numeric_limits' members
#endif
#define WIN32_LEAN_AND_MEAN
#include <windows.h>
#else
#include <sys/mman.h>
#include <unistd.h>
#endif

#include <cstddef>
#include <span>

namespace mindist_test {

// A sequence placed against an inaccessible page: ending right before one (AtEnd) or starting
// right after one (AtStart). A read past the end of an AtEnd sequence, or before the start of an
// AtStart one, stops the test process (SIGSEGV; on Windows an access violation): a scalar read one
// element past the end, say. The page boundary is 32-byte aligned, and so are the vector scans'
// loads, so each load lies wholly on one side of it. A load that covers the last elements and a few
// past them happens only where the sequence ends inside a vector, as an AtStart sequence may, and
// the elements after it are usable memory: that over-read is not caught here. AddressSanitizer, in
// the sanitizer suite, catches it.
class GuardedMemory {
 public:
  GuardedMemory() : page_(PageSize()) {
    // [inaccessible][usable][inaccessible]
#ifdef _WIN32
    base_ = static_cast<std::byte*>(
        VirtualAlloc(nullptr, 3 * page_, MEM_RESERVE | MEM_COMMIT, PAGE_READWRITE));
    DWORD old = 0;
    ok_ = base_ != nullptr && VirtualProtect(base_, page_, PAGE_NOACCESS, &old) != 0 &&
          VirtualProtect(base_ + 2 * page_, page_, PAGE_NOACCESS, &old) != 0;
#else
    void* base =
        mmap(nullptr, 3 * page_, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (base == MAP_FAILED) return;
    base_ = static_cast<std::byte*>(base);
    if (mprotect(base_, page_, PROT_NONE) != 0 ||
        mprotect(base_ + 2 * page_, page_, PROT_NONE) != 0)
      return;
    ok_ = true;
#endif
  }
  GuardedMemory(const GuardedMemory&) = delete;
  GuardedMemory& operator=(const GuardedMemory&) = delete;
  GuardedMemory(GuardedMemory&&) = delete;
  GuardedMemory& operator=(GuardedMemory&&) = delete;
  ~GuardedMemory() {
    if (base_ == nullptr) return;
#ifdef _WIN32
    VirtualFree(base_, 0, MEM_RELEASE);
#else
    munmap(base_, 3 * page_);
#endif
  }
  [[nodiscard]] bool ok() const { return ok_; }
  // How many elements of type T the usable page holds.
  template <class T>
  [[nodiscard]] std::size_t capacity() const {
    return page_ / sizeof(T);
  }
  // `size` usable elements of type T that end right before the upper inaccessible page, or that
  // start right after the lower one.
  template <class T>
  [[nodiscard]] std::span<T> AtEnd(std::size_t size) const {
    return {static_cast<T*>(static_cast<void*>(base_ + 2 * page_)) - size, size};
  }
  template <class T>
  [[nodiscard]] std::span<T> AtStart(std::size_t size) const {
    return {static_cast<T*>(static_cast<void*>(base_ + page_)), size};
  }

 private:
  static std::size_t PageSize() {
#ifdef _WIN32
    SYSTEM_INFO system;
    GetSystemInfo(&system);
    return system.dwPageSize;
#else
    return static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
#endif
  }

  std::size_t page_;
  std::byte* base_ = nullptr;
  bool ok_ = false;
};

}  // namespace mindist_test

#endif  // MINDIST_TESTS_GUARDED_MEMORY_HPP_
