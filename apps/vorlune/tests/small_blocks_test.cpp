// vorlune's operator new and delete (small_blocks.cpp), linked into this test program in place
// of the standard ones: every block holds what was written to it until it is freed, however
// sizes, forms of new and delete, and threads are mixed.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <limits>
#include <map>
#include <new>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "apps/vorlune/small_blocks.h"

// The sized forms of delete, which <new> declares only where the compiler itself calls them
// (clang before 19 does not unless asked); the standard library and the program define them.
#ifndef __cpp_sized_deallocation
void operator delete(void* p, std::size_t n) noexcept;
void operator delete[](void* p, std::size_t n) noexcept;
#endif

namespace {

// A live block: where, how large, and the byte it was filled with.
struct Block {
  unsigned char* at = nullptr;
  std::size_t size = 0;
  unsigned char fill = 0;
};

void fillBlock(const Block& b) {
  std::memset(b.at, b.fill, b.size);
}

// Whether the block still holds only its own byte; the first place that does not otherwise.
std::size_t firstChanged(const Block& b) {
  for (std::size_t k = 0; k < b.size; ++k)
    if (b.at[k] != b.fill) return k;
  return b.size;
}

// No two live blocks share a byte.
void expectDisjoint(std::vector<Block> blocks) {
  std::sort(blocks.begin(), blocks.end(),
            [](const Block& x, const Block& y) { return x.at < y.at; });
  for (std::size_t k = 1; k < blocks.size(); ++k)
    EXPECT_LE(blocks[k - 1].at + std::max<std::size_t>(blocks[k - 1].size, 1), blocks[k].at)
        << "blocks of " << blocks[k - 1].size << " and " << blocks[k].size << " bytes overlap";
}

// The sizes about each edge: the step of the small sizes, the largest small one, and malloc's.
const std::size_t kSizes[] = {0,
                              1,
                              7,
                              8,
                              15,
                              16,
                              17,
                              24,
                              31,
                              32,
                              33,
                              48,
                              63,
                              64,
                              100,
                              127,
                              128,
                              255,
                              256,
                              257,
                              496,
                              500,
                              511,
                              512,
                              513,
                              600,
                              1000,
                              4096,
                              4097,
                              65536,
                              std::size_t{1} << 20};

enum class Form { Single, Array, SingleNothrow, ArrayNothrow };

struct FormCase {
  const char* name;
  Form form;
  // How the block is given back: 0 unsized, 1 sized, 2 nothrow.
  int release;
};

const FormCase kForms[] = {
    {"new, delete", Form::Single, 0},
    {"new, sized delete", Form::Single, 1},
    {"new, nothrow delete", Form::Single, 2},
    {"new[], delete[]", Form::Array, 0},
    {"new[], sized delete[]", Form::Array, 1},
    {"new[], nothrow delete[]", Form::Array, 2},
    {"nothrow new, delete", Form::SingleNothrow, 0},
    {"nothrow new, sized delete", Form::SingleNothrow, 1},
    {"nothrow new[], delete[]", Form::ArrayNothrow, 0},
    {"nothrow new[], sized delete[]", Form::ArrayNothrow, 1},
};

void* allocateBy(Form form, std::size_t n) {
  switch (form) {
    case Form::Single:
      return ::operator new(n);
    case Form::Array:
      return ::operator new[](n);
    case Form::SingleNothrow:
      return ::operator new(n, std::nothrow);
    case Form::ArrayNothrow:
      return ::operator new[](n, std::nothrow);
  }
  return nullptr;
}

// Written as plain branches: clang 14 calls the array form from both arms of a conditional
// expression whose arms are the two operator delete calls.
void releaseBy(Form form, int release, void* p, std::size_t n) {
  const bool array = form == Form::Array || form == Form::ArrayNothrow;
  if (array) {
    if (release == 1)
      ::operator delete[](p, n);
    else if (release == 2)
      ::operator delete[](p, std::nothrow);
    else
      ::operator delete[](p);
  } else {
    if (release == 1)
      ::operator delete(p, n);
    else if (release == 2)
      ::operator delete(p, std::nothrow);
    else
      ::operator delete(p);
  }
}

TEST(VorluneHeapTest, EveryFormGivesAlignedBlocksOfTheirWholeSizeAndTakesThemBack) {
  for (const FormCase& form : kForms) {
    SCOPED_TRACE(form.name);
    // Twice over, so the second round is served by what the first gave back.
    for (int round = 0; round < 2; ++round) {
      std::vector<Block> live;
      unsigned char fill = 1;
      for (std::size_t size : kSizes)
        for (int copy = 0; copy < 3; ++copy) {
          void* p = allocateBy(form.form, size);
          ASSERT_NE(p, nullptr) << size << " bytes";
          EXPECT_EQ(reinterpret_cast<std::uintptr_t>(p) % __STDCPP_DEFAULT_NEW_ALIGNMENT__, 0u)
              << size << " bytes";
          live.push_back({static_cast<unsigned char*>(p), size, fill++});
          fillBlock(live.back());
        }
      expectDisjoint(live);
      for (const Block& b : live) {
        EXPECT_EQ(firstChanged(b), b.size) << b.size << " bytes";
        releaseBy(form.form, form.release, b.at, b.size);
      }
    }
  }
}

TEST(VorluneHeapTest, BlocksHoldTheirBytesThroughMixedAllocationAndRelease) {
  // Small and large sizes taken and given back in a random order: a block given out twice, or
  // of another size's slab, would be overwritten by its other owner.
  std::mt19937 random(20261226);
  std::uniform_int_distribution<std::size_t> smallSize(0, 600), anySize(0, 5000);
  std::vector<Block> live;
  unsigned char fill = 1;
  for (int step = 0; step < 60000; ++step) {
    const bool take = live.empty() || random() % 5 < 3;
    if (take) {
      const std::size_t size = random() % 8 == 0 ? anySize(random) : smallSize(random);
      Block b{static_cast<unsigned char*>(::operator new(size)), size, fill};
      fill = static_cast<unsigned char>(fill % 250 + 1);
      fillBlock(b);
      live.push_back(b);
    } else {
      const std::size_t k = random() % live.size();
      ASSERT_EQ(firstChanged(live[k]), live[k].size) << live[k].size << " bytes, step " << step;
      // Sized and unsized alike.
      if (step % 2)
        ::operator delete(live[k].at, live[k].size);
      else
        ::operator delete(live[k].at);
      live[k] = live.back();
      live.pop_back();
    }
  }
  expectDisjoint(live);
  for (const Block& b : live) {
    EXPECT_EQ(firstChanged(b), b.size) << b.size << " bytes";
    ::operator delete(b.at);
  }
}

TEST(VorluneHeapTest, BlocksPassBetweenThreads) {
  // Each thread fills blocks, the other checks and frees them and takes new ones for itself,
  // both at once; then the standard containers of both threads are checked.
  constexpr int kBlocks = 20000;
  std::vector<Block> madeByFirst(kBlocks), madeBySecond(kBlocks);
  const auto make = [](std::vector<Block>& blocks, unsigned char fill) {
    for (int k = 0; k < kBlocks; ++k) {
      const std::size_t size = static_cast<std::size_t>(k * 37 % 700);
      blocks[static_cast<std::size_t>(k)] = {static_cast<unsigned char*>(::operator new(size)),
                                             size, fill};
      fillBlock(blocks[static_cast<std::size_t>(k)]);
    }
  };
  std::thread first([&] { make(madeByFirst, 0x5a); });
  std::thread second([&] { make(madeBySecond, 0xa5); });
  first.join();
  second.join();
  std::vector<Block> all = madeByFirst;
  all.insert(all.end(), madeBySecond.begin(), madeBySecond.end());
  expectDisjoint(all);

  std::vector<Block> remadeByFirst(kBlocks), remadeBySecond(kBlocks);
  std::atomic<int> changed{0};
  std::thread firstAgain([&] {
    for (const Block& b : madeBySecond) {
      if (firstChanged(b) != b.size) ++changed;
      ::operator delete(b.at);
    }
    make(remadeByFirst, 0x3c);
  });
  std::map<int, std::string> words;
  for (int k = 0; k < 5000; ++k) words[k] = std::string(static_cast<std::size_t>(k % 90), 'w');
  std::thread secondAgain([&] {
    for (const Block& b : madeByFirst) {
      if (firstChanged(b) != b.size) ++changed;
      ::operator delete(b.at);
    }
    make(remadeBySecond, 0xc3);
    // Nodes made on this thread, freed on the main one.
    for (int k = 5000; k < 10000; ++k)
      words[k] = std::string(static_cast<std::size_t>(k % 90), 'w');
  });
  firstAgain.join();
  secondAgain.join();
  EXPECT_EQ(changed.load(), 0);
  all = remadeByFirst;
  all.insert(all.end(), remadeBySecond.begin(), remadeBySecond.end());
  expectDisjoint(all);
  for (const Block& b : all) {
    EXPECT_EQ(firstChanged(b), b.size) << b.size << " bytes";
    ::operator delete(b.at);
  }
  ASSERT_EQ(words.size(), 10000u);
  for (const auto& [k, word] : words)
    EXPECT_EQ(word, std::string(static_cast<std::size_t>(k % 90), 'w'));
}

int g_handlerCalls = 0;

// The address sanitizer's build keeps the standard operators, and its allocator reports a
// request beyond its limit as an error instead of failing it.
#ifdef QV_SANITIZED_HEAP
constexpr bool kAddressSanitizer = true;
#else
constexpr bool kAddressSanitizer = false;
#endif

TEST(VorluneHeapTest, ARequestNoMemoryServesFailsAsTheStandardSays) {
  if (kAddressSanitizer) GTEST_SKIP() << "the address sanitizer stops on a request it cannot serve";
  // Larger than any address space: plain new asks the new-handler until it is taken away and
  // then throws; nothrow new answers null.
  constexpr std::size_t kTooLarge = std::numeric_limits<std::size_t>::max() / 2;
  g_handlerCalls = 0;
  std::set_new_handler([] {
    if (++g_handlerCalls == 3) std::set_new_handler(nullptr);
  });
  EXPECT_THROW(static_cast<void>(::operator new(kTooLarge)), std::bad_alloc);
  EXPECT_EQ(g_handlerCalls, 3);
  EXPECT_EQ(::operator new(kTooLarge, std::nothrow), nullptr);
  EXPECT_EQ(::operator new[](kTooLarge, std::nothrow), nullptr);
  EXPECT_THROW(static_cast<void>(::operator new[](kTooLarge)), std::bad_alloc);
  // Deleting null does nothing.
  ::operator delete(nullptr);
  ::operator delete[](nullptr);
}

}  // namespace
