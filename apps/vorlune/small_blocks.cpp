// The program's operator new and delete: blocks of up to 512 bytes come from slabs of one size
// each and go back to a free list per size and thread, kept for the next request of that size;
// larger ones are malloc's. A conversion builds and drops the same few thousand small objects
// for every record (atoms, bonds, rings, energy terms, their shared handles and map nodes);
// malloc's per-thread cache holds only a few blocks of each size, and the rest went through
// its bins, coalesced and split again record after record.
//
// The slabs are carved from one reserved address range, so a pointer is told as a small block
// by its address alone and its size by its slab's entry in a table: no header per block, and
// the unsized delete that the standard library's own code calls finds the size as the sized
// one does. A thread's free lists are plain pointers, usable before and after the thread's
// other objects live; a block freed on another thread joins that thread's lists. Memory of the
// small blocks goes back to the system only when the program ends, as malloc's small chunks
// mostly do. Where the range cannot be reserved, every block is malloc's.
//
// Left out under the address sanitizer (small_blocks.h).
#include "apps/vorlune/small_blocks.h"

#ifndef QV_SANITIZED_HEAP

#include <sys/mman.h>

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <new>

namespace {

constexpr std::size_t kStep = 16;
constexpr std::size_t kLargest = 512;
constexpr std::size_t kClasses = kLargest / kStep;
constexpr std::size_t kSlabBytes = std::size_t{64} << 10;
constexpr std::size_t kRangeBytes = std::size_t{8} << 30;
constexpr std::size_t kSlabs = kRangeBytes / kSlabBytes;

struct FreeBlock {
  FreeBlock* next;
};

// The reserved range (null until reserved, and where it could not be) and each slab's block
// size in steps (0: not handed out yet).
constinit std::atomic<char*> g_begin{nullptr};
constinit std::atomic<std::size_t> g_nextSlab{0};
constinit unsigned char g_steps[kSlabs] = {};

// The range's start, reserved on the first call, from whichever thread comes first; null when
// the system gave none.
char* reservedRange() {
  static char* const begin = [] {
    void* p = mmap(nullptr, kRangeBytes, PROT_READ | PROT_WRITE,
                   MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
    char* at = p == MAP_FAILED ? nullptr : static_cast<char*>(p);
    g_begin.store(at, std::memory_order_release);
    return at;
  }();
  return begin;
}

// One thread's free lists and, per size, the rest of the slab being carved.
struct ThreadBlocks {
  FreeBlock* free[kClasses];
  char* carve[kClasses];
  char* carveEnd[kClasses];
};
thread_local constinit ThreadBlocks t_blocks{};

void* smallBlock(std::size_t steps) {
  ThreadBlocks& t = t_blocks;
  const std::size_t c = steps - 1;
  if (FreeBlock* b = t.free[c]) {
    t.free[c] = b->next;
    return b;
  }
  const std::size_t bytes = steps * kStep;
  if (!t.carve[c] || bytes > static_cast<std::size_t>(t.carveEnd[c] - t.carve[c])) {
    char* const begin = reservedRange();
    if (!begin) return nullptr;
    const std::size_t slab = g_nextSlab.fetch_add(1, std::memory_order_relaxed);
    if (slab >= kSlabs) return nullptr;
    g_steps[slab] = static_cast<unsigned char>(steps);
    t.carve[c] = begin + slab * kSlabBytes;
    t.carveEnd[c] = t.carve[c] + kSlabBytes;
  }
  void* p = t.carve[c];
  t.carve[c] += bytes;
  return p;
}

void* allocate(std::size_t n) {
  if (n <= kLargest) {
    if (void* p = smallBlock(n == 0 ? 1 : (n + kStep - 1) / kStep)) return p;
  }
  // As the standard's own operator new: the new-handler is asked until it gives up.
  for (;;) {
    if (void* p = std::malloc(n == 0 ? 1 : n)) return p;
    std::new_handler handler = std::get_new_handler();
    if (!handler) return nullptr;
    handler();
  }
}

void release(void* p) noexcept {
  if (!p) return;
  // A pointer of the range was handed out after the range was reserved and seen by the
  // thread that had it first, so its start is seen here too.
  char* const begin = g_begin.load(std::memory_order_acquire);
  auto* at = static_cast<char*>(p);
  if (begin && at >= begin && at < begin + kRangeBytes) {
    const std::size_t steps = g_steps[static_cast<std::size_t>(at - begin) / kSlabBytes];
    auto* b = static_cast<FreeBlock*>(p);
    ThreadBlocks& t = t_blocks;
    b->next = t.free[steps - 1];
    t.free[steps - 1] = b;
    return;
  }
  std::free(p);
}

void* allocateOrThrow(std::size_t n) {
  if (void* p = allocate(n)) return p;
  throw std::bad_alloc();
}

}  // namespace

void* operator new(std::size_t n) {
  return allocateOrThrow(n);
}
void* operator new[](std::size_t n) {
  return allocateOrThrow(n);
}
void* operator new(std::size_t n, const std::nothrow_t&) noexcept {
  return allocate(n);
}
void* operator new[](std::size_t n, const std::nothrow_t&) noexcept {
  return allocate(n);
}
void operator delete(void* p) noexcept {
  release(p);
}
void operator delete[](void* p) noexcept {
  release(p);
}
void operator delete(void* p, std::size_t) noexcept {
  release(p);
}
void operator delete[](void* p, std::size_t) noexcept {
  release(p);
}
void operator delete(void* p, const std::nothrow_t&) noexcept {
  release(p);
}
void operator delete[](void* p, const std::nothrow_t&) noexcept {
  release(p);
}

#endif
