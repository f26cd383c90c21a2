#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <limits>
#include <mindist/search.hpp>
#include <span>
#include <string>
#include <utility>
#include <vector>

#if defined(__linux__)
#include <sys/auxv.h>
#endif

#include "checked_reads.hpp"
#include "kernel_test.hpp"
#include "kernels.hpp"
#include "oracle.hpp"

namespace {

using mindist::Integer;
using mindist::MaxInt;
using mindist::minDist;
using mindist::minDistOnePass;
using mindist::Sequence;
using mindist::internal::Kernel;

constexpr Integer kMin = std::numeric_limits<Integer>::min();

// The program's built-in table: 3 at positions 0 and 11, 6 at 4, 6 and 7, 5 at 1, 5 and 8.
const std::vector<Integer> kTable = {3, 5, 4, 2, 6, 5, 6, 6, 5, 4, 8, 3};

// 40 positions: 3 at 0, 6 at 37, 7 at 39.
std::vector<Integer> Spread() {
  std::vector<Integer> arr(40, 1);
  arr[0] = 3;
  arr[37] = 6;
  arr[39] = 7;
  return arr;
}

// Earlier positions that one pass of the vector scans serves, in the kernel with the largest
// batches.
constexpr Integer kBatch = 32;

// 200 positions: 3 at the first 32, a whole batch of the vector scans' earlier positions, and 6
// at 120. The scans then look for 6 in the 168 positions past the batch, which hold two or more
// whole vector groups of either scan (32 positions for AVX2, 64 for AVX-512) wherever the heap
// puts the start, and find it in one of the groups.
std::vector<Integer> BatchThenFarPartner() {
  std::vector<Integer> arr(200, 1);
  for (std::size_t pos = 0; pos < kBatch; ++pos) arr[pos] = 3;
  arr[120] = 6;
  return arr;
}

// 600 positions: 6 at the first 31 and 3 at 230, a whole batch that needs both values as
// partners, and the 3's partner, 6, at 330, in a whole vector group of either scan past the batch;
// the batch's own nearest pair is 200 apart.
std::vector<Integer> BatchOfBothThenPartnerInAGroup() {
  std::vector<Integer> arr(600, 1);
  for (std::size_t pos = 0; pos + 1 < kBatch; ++pos) arr[pos] = 6;
  arr[230] = 3;
  arr[330] = 6;
  return arr;
}

struct Case {
  const char* name;
  std::vector<Integer> arr;
  Integer n;
  Integer x;
  Integer y;
  Integer want;
};

const std::vector<Case>& Cases() {
  static const std::vector<Case> cases = {
      {"built-in query", kTable, 12, 3, 6, 4},
      {"order of the pair does not matter", kTable, 12, 6, 3, 4},
      {"equal values: smallest gap between two places", kTable, 12, 5, 5, 3},
      {"equal values occurring once", kTable, 12, 8, 8, MaxInt},
      {"one value absent", kTable, 12, 3, 7, MaxInt},
      {"both values absent", kTable, 12, 0, 1, MaxInt},
      {"count shorter than the table", kTable, 5, 3, 6, 4},
      {"count cuts off the only partner", kTable, 4, 3, 6, MaxInt},
      {"count hides a closer pair", kTable, 11, 8, 3, 10},
      {"whole table finds that closer pair", kTable, 12, 8, 3, 1},
      {"pair ending at the last counted position", {6, 0, 0, 3}, 4, 3, 6, 3},
      {"count of zero", kTable, 0, 3, 6, MaxInt},
      {"count of one", {3, 3}, 1, 3, 3, MaxInt},
      {"negative count", kTable, -1, 3, 6, MaxInt},
      {"most negative count", kTable, kMin, 3, 6, MaxInt},
      {"empty sequence", {}, 0, 3, 6, MaxInt},
      {"negative values", {-1, 7, -1, -5}, 4, -1, -5, 1},
      {"adjacent values give 1, never 0", {3, 6}, 2, 3, 6, 1},
      {"adjacent equal values", {2, 2}, 2, 2, 2, 1},
      {"extreme values", {MaxInt, 0, kMin, MaxInt}, 4, kMin, MaxInt, 1},
      {"value that equals the no-pair answer", {MaxInt, 5, 5, MaxInt}, 4, MaxInt, MaxInt, 3},
      {"later pair closer than the first found", {3, 0, 0, 6, 3}, 5, 3, 6, 1},
      {"far partner a batch-mate", Spread(), 40, 3, 6, 37},
      {"far partner in a vector group past a whole batch", BatchThenFarPartner(), 200, 3, 6, 89},
      {"same, pair order reversed", BatchThenFarPartner(), 200, 6, 3, 89},
      {"partner of a batch that needs both values, in a vector group",
       BatchOfBothThenPartnerInAGroup(), 600, 3, 6, 100},
      {"same, pair order reversed", BatchOfBothThenPartnerInAGroup(), 600, 6, 3, 100},
      {"count stops one short of the far partner", Spread(), 37, 3, 6, MaxInt},
      {"far partner after the last position that matches", Spread(), 40, 6, 7, 2},
      // Nothing holds either value, so no partner is looked for past the end.
      {"count one past the end, values absent", {1, 2}, 3, 3, 4, MaxInt},
      {"count one past the end of an empty sequence", {}, 1, 3, 4, MaxInt},
  };
  return cases;
}

TEST(MinDist, Cases) {
  for (const Case& c : Cases()) {
    EXPECT_EQ(minDist(c.arr, c.n, c.x, c.y), c.want) << c.name;
  }
}

TEST(MinDistOnePass, Cases) {
  for (const Case& c : Cases()) {
    EXPECT_EQ(minDistOnePass(c.arr, c.n, c.x, c.y), c.want) << c.name;
  }
}

// minDist hands counts from the chosen kernel's shortest count pair by pair on to its scan, and the
// shorter ones to its shorter kernel, which does the same down to the portable scan; minDistOnePass
// does the same with the shortest counts in one pass. Counts on both sides of each of those
// boundaries and well past it, on the inputs that reach each part of a vector scan, checked against
// the oracle. On a CPU without AVX2 these are the calls that would die if either search used an
// AVX2 scan there.
TEST(MinDist, MatchesTheOracleAroundTheVectorThresholds) {
  struct Searched {
    const char* name;
    Integer (*search)(Sequence arr, Integer n, Integer x, Integer y) noexcept;
    bool one_pass;
  };
  const Searched kSearches[] = {
      {"minDist", minDist, false},
      {"minDistOnePass", minDistOnePass, true},
  };
  // Each search with each shortest count of the kernels it may use.
  std::vector<std::pair<const Searched*, Integer>> thresholds;
  for (const Searched& search : kSearches) {
    for (const Kernel* kernel = &mindist::internal::ChosenKernel(); kernel != nullptr;
         kernel = kernel->shorter) {
      thresholds.emplace_back(&search, std::max<Integer>(kernel->i64.shortest(search.one_pass), 2));
    }
  }
  const struct {
    const char* name;
    Integer (*value)(Integer pos, Integer n);
  } kFillings[] = {
      {"alternating", [](Integer pos, Integer) -> Integer { return pos % 2 == 0 ? 3 : 6; }},
      {"all x, the last y", [](Integer pos, Integer n) -> Integer { return pos + 1 == n ? 6 : 3; }},
      {"one pair at both ends",
       [](Integer pos, Integer n) -> Integer { return pos == 0       ? 3
                                                      : pos + 1 == n ? 6
                                                                     : 1; }},
      {"x only", [](Integer pos, Integer) -> Integer { return pos % 3 == 0 ? 3 : 1; }},
  };
  for (const auto& [searched, threshold] : thresholds) {
    const Searched& search = *searched;
    for (const auto& filling : kFillings) {
      for (const Integer n : {threshold - 2, threshold - 1, threshold, threshold + 1,
                              2 * threshold + 5, Integer{300}}) {
        // The sequence runs past the count, holding partners there that must not be seen.
        std::vector<Integer> arr(static_cast<std::size_t>(n) + 3, 6);
        for (Integer pos = 0; pos < n; ++pos)
          arr[static_cast<std::size_t>(pos)] = filling.value(pos, n);
        for (const auto& [x, y] : {std::pair<Integer, Integer>{3, 6}, {6, 3}, {3, 3}}) {
          EXPECT_EQ(search.search(arr, n, x, y), mindist_test::OracleMinDist(arr, n, x, y))
              << search.name << ", " << filling.name << ", n = " << n << ", x = " << x
              << ", y = " << y;
        }
      }
    }
  }
}

// Abs is usable in constant expressions, and at run time gives the same on values the compiler
// does not see: read from a table through a volatile pointer.
static_assert(mindist::Abs(-5) == 5 && mindist::Abs(MaxInt) == MaxInt);

TEST(Abs, Values) {
  const struct {
    Integer x;
    Integer want;
  } kCases[] = {
      {-5, 5}, {0, 0}, {7, 7}, {-1, 1}, {1, 1}, {kMin + 1, MaxInt}, {MaxInt, MaxInt},
  };
  for (const auto& c : kCases) {
    const volatile Integer* const x = &c.x;
    EXPECT_EQ(mindist::Abs(*x), c.want) << c.x;
  }
}

// The rule that picks a kernel, on made-up lists and features: the last one whose needs the
// features meet, and the first when no later one's are, whatever the first needs.
TEST(Dispatch, FastestSupportedIsTheLastSupportedKernel) {
  constexpr mindist::internal::Features kA = 1;
  constexpr mindist::internal::Features kB = 2;
  const auto kernel = [](const char* name, mindist::internal::Features needs) {
    Kernel made{};
    std::strncpy(made.name, name, sizeof(made.name) - 1);
    made.needs = needs;
    return made;
  };
  const struct {
    std::vector<Kernel> kernels;
    mindist::internal::Features features;
    const char* want;
  } kCases[] = {
      {{kernel("a", 0)}, 0, "a"},
      {{kernel("a", kA)}, 0, "a"},
      {{kernel("a", 0), kernel("b", kA)}, 0, "a"},
      {{kernel("a", 0), kernel("b", kA)}, kA, "b"},
      {{kernel("a", 0), kernel("b", kA)}, kB, "a"},
      {{kernel("a", 0), kernel("b", kA), kernel("c", kA | kB)}, kA, "b"},
      {{kernel("a", 0), kernel("b", kA), kernel("c", kA | kB)}, kB, "a"},
      {{kernel("a", 0), kernel("b", kA), kernel("c", kA | kB)}, kA | kB, "c"},
      {{kernel("a", 0), kernel("b", kB), kernel("c", kA)}, kA, "c"},
      {{kernel("a", 0), kernel("b", 0)}, 0, "b"},
  };
  for (const auto& c : kCases) {
    EXPECT_STREQ(mindist::internal::FastestSupported(c.kernels, c.features).name, c.want)
        << c.kernels.size() << " kernels, features " << c.features << ", want " << c.want;
  }
}

// Whether this CPU and operating system run the kernel `name`, read apart from the library's own
// CPU read: on x86-64 with libgcc's CPU model (__builtin_cpu_supports, which also checks that the
// operating system saves the registers), elsewhere from the auxiliary vector the kernel passes the
// process. A kernel this reading does not know fails the test that asks.
bool CpuRuns(const std::string& name) {
  if (name == "scalar") return true;
#if defined(__x86_64__)
  if (name == "avx2") return static_cast<bool>(__builtin_cpu_supports("avx2"));
  if (name == "avx512") {
    return static_cast<bool>(__builtin_cpu_supports("avx512f")) &&
           static_cast<bool>(__builtin_cpu_supports("avx512bw"));
  }
#elif defined(__aarch64__)
  if (name == "neon") return (getauxval(AT_HWCAP) & HWCAP_ASIMD) != 0;
#elif defined(__powerpc64__)
  if (name == "vsx") {
    return (getauxval(AT_HWCAP) & PPC_FEATURE_HAS_VSX) != 0 &&
           (getauxval(AT_HWCAP2) & PPC_FEATURE2_ARCH_2_07) != 0;
  }
#elif defined(__s390x__)
  if (name == "s390x_vx") {
    // The auxiliary vector as the kernel wrote it, pairs of a type and a value, read from the file
    // rather than through getauxval, which the library uses.
    std::ifstream auxv("/proc/self/auxv", std::ios::binary);
    unsigned long entry[2] = {};  // NOLINT(google-runtime-int): the auxiliary vector's type
    // NOLINTNEXTLINE(cppcoreguidelines-pro-type-reinterpret-cast): the file's raw words
    while (auxv.read(reinterpret_cast<char*>(entry), sizeof(entry)) && entry[0] != AT_NULL) {
      if (entry[0] == AT_HWCAP) return (entry[1] & HWCAP_S390_VX) != 0;
    }
    ADD_FAILURE() << "no AT_HWCAP in /proc/self/auxv";
    return false;
  }
#endif
  ADD_FAILURE() << "no reading of what the kernel " << name << " needs";
  return false;
}

// The kernel the searches use is the last one of the library's table (the portable one first) that
// the CPU runs, as CpuRuns reads it, and the one FastestSupported picks from the library's own
// reading. MINDIST_EXPECT_KERNEL, where set (from tools/kernels.map), names the kernel the CPU
// under test must get, so that runs on emulated CPUs prove the choice.
TEST(Dispatch, ChoosesTheKernelOfTheCpusFeatures) {
  const auto kernels = mindist::internal::Kernels();
  ASSERT_FALSE(kernels.empty());
  EXPECT_STREQ(kernels.front().name, "scalar");
  std::string want;
  for (const Kernel& kernel : kernels) {
    if (CpuRuns(kernel.name)) want = kernel.name;
    EXPECT_EQ(kernel.supported(), CpuRuns(kernel.name)) << kernel.name;
  }
  const Kernel& chosen = mindist::internal::ChosenKernel();
  EXPECT_EQ(chosen.name, want);
  EXPECT_EQ(&chosen,
            &mindist::internal::FastestSupported(kernels, mindist::internal::CpuFeatures()));
  if (const char* expected = std::getenv("MINDIST_EXPECT_KERNEL")) {
    EXPECT_STREQ(chosen.name, expected);
  }
}

// Every kernel of the table but the portable one hands its shortest counts to a shorter kernel:
// an earlier one of the table, which needs nothing this one does not, so that the CPU that runs
// this one runs it too. Each chain ends at the portable kernel, whose shortest counts are 0, and
// the others' are no lower than the count below which no vector kernel is asked.
TEST(Dispatch, ShorterKernelsAreEarlierAndNeedNoMore) {
  const auto kernels = mindist::internal::Kernels();
  for (std::size_t k = 0; k < kernels.size(); ++k) {
    const Kernel& kernel = kernels[k];
    if (k == 0) {
      EXPECT_EQ(kernel.shorter, nullptr);
      for (const bool one_pass : {false, true}) {
        EXPECT_EQ(kernel.i8.shortest(one_pass), 0);
        EXPECT_EQ(kernel.i16.shortest(one_pass), 0);
        EXPECT_EQ(kernel.i32.shortest(one_pass), 0);
        EXPECT_EQ(kernel.i64.shortest(one_pass), 0);
      }
      continue;
    }
    std::size_t shorter = 0;
    while (shorter < k && &kernels[shorter] != kernel.shorter) ++shorter;
    EXPECT_LT(shorter, k) << kernel.name << ": its shorter kernel is not earlier in the table";
    if (kernel.shorter == nullptr) continue;
    EXPECT_EQ(kernel.shorter->needs & ~kernel.needs, 0U)
        << kernel.name << " hands short counts to " << kernel.shorter->name;
    for (const bool one_pass : {false, true}) {
      for (const Integer shortest :
           {kernel.i8.shortest(one_pass), kernel.i16.shortest(one_pass),
            kernel.i32.shortest(one_pass), kernel.i64.shortest(one_pass)}) {
        EXPECT_GE(shortest, mindist::internal::kFewestForVectors) << kernel.name;
      }
    }
  }
}

// The kernel KernelFor gives for each count of T's width: the chosen one from its own shortest
// count on, and below it the first kernel down the chosen one's chain of shorter kernels whose
// shortest count the count reaches; every one a kernel this CPU runs, and the same at every call.
// Before any kernel is chosen, every count below the fewest for a first choice gets the portable
// kernel and leaves the choice unmade, and the fewest makes it.
template <class T>
void ExpectKernelsForEachCount() {
  const Kernel& chosen = mindist::internal::ChosenKernel();
  for (const bool one_pass : {false, true}) {
    for (Integer n = -1; n <= 300; ++n) {
      const Kernel& got = mindist::internal::KernelFor<T>(n, one_pass);
      const Kernel* want = &chosen;
      while (want->shorter != nullptr && n < want->scans<T>().shortest(one_pass)) {
        want = want->shorter;
      }
      EXPECT_EQ(got.name, std::string(want->name))
          << sizeof(T) << "-byte elements, n = " << n << (one_pass ? ", one pass" : "");
      EXPECT_TRUE(got.supported()) << got.name;
      EXPECT_EQ(&mindist::internal::KernelFor<T>(n, one_pass), &got);
    }
  }
  std::atomic<const Kernel*>& unchosen = mindist::internal::chosen_kernel;
  const Kernel* const before = unchosen.exchange(nullptr);
  const Integer fewest = mindist::internal::kFewestForFirstChoice<T>;
  for (const bool one_pass : {false, true}) {
    for (Integer n = -1; n < fewest; ++n) {
      EXPECT_STREQ(mindist::internal::KernelFor<T>(n, one_pass).name, "scalar")
          << sizeof(T) << "-byte elements, n = " << n << (one_pass ? ", one pass" : "");
    }
  }
  EXPECT_EQ(unchosen.load(), nullptr) << sizeof(T) << "-byte elements";
  const Kernel& first = mindist::internal::KernelFor<T>(fewest, false);
  EXPECT_EQ(unchosen.exchange(before), &chosen) << sizeof(T) << "-byte elements";
  EXPECT_EQ(&first, &mindist::internal::ReachedBy<T>(chosen, fewest, false));
}

TEST(Dispatch, KernelForEachCountFollowsTheShorterKernels) {
  ExpectKernelsForEachCount<std::int8_t>();
  ExpectKernelsForEachCount<std::int16_t>();
  ExpectKernelsForEachCount<std::int32_t>();
  ExpectKernelsForEachCount<std::int64_t>();
}

// The program's own search, its twelve Integers pair by pair, chooses no kernel, so it makes no
// CPU check: a first choice costs more instructions than a vector scan of twelve positions saves,
// and half of what the program's start-up has to spare under its limit (bench/instructions.sh).
// Whatever earlier tests chose is set aside and restored.
TEST(Dispatch, TheProgramsSearchChoosesNoKernel) {
  std::atomic<const Kernel*>& chosen = mindist::internal::chosen_kernel;
  const Kernel* const before = chosen.exchange(nullptr);
  const Integer got = minDist(kTable, 12, 3, 6);
  const Kernel* const after = chosen.exchange(before);
  EXPECT_EQ(got, 4);
  EXPECT_EQ(after, nullptr) << "the search chose the " << after->name << " kernel";
}

// The operating system's half of the vector kernels' checks: XCR0 must enable the SSE and AVX
// state for AVX2, and for AVX-512 also the mask registers and both parts of the 512-bit registers;
// without any one of them the kernel's registers would not survive a context switch. Other
// components make no difference.
TEST(Dispatch, VectorKernelsNeedEveryRegisterStateSaved) {
  const struct {
    const char* name;
    std::uint64_t xcr0;
    bool avx2;
    bool avx512;
  } kCases[] = {
      {"x87, SSE, AVX, mask, ZMM_Hi256, Hi16_ZMM", 0xe7, true, true},
      {"the same with protection keys", 0x2e7, true, true},
      {"everything but x87", 0xe6, true, true},
      {"AVX only (an AVX2 system)", 0x07, true, false},
      {"no mask registers", 0xc7, true, false},
      {"no upper halves of zmm0-15", 0xa7, true, false},
      {"no zmm16-31", 0x67, true, false},
      {"no AVX state", 0xe3, false, false},
      {"no SSE state", 0xe5, false, false},
      {"x87 and SSE only (no AVX)", 0x03, false, false},
      {"nothing", 0, false, false},
  };
  for (const auto& c : kCases) {
    EXPECT_EQ(mindist::internal::SavesAvxState(c.xcr0), c.avx2) << c.name;
    EXPECT_EQ(mindist::internal::SavesAvx512State(c.xcr0), c.avx512) << c.name;
  }
}

// Every test below runs once for each kernel.
class Kernels : public mindist_test::KernelTest {};
INSTANTIATE_TEST_SUITE_P(All, Kernels, testing::ValuesIn(mindist::internal::Kernels()),
                         mindist_test::KernelName);

TEST_P(Kernels, Cases) {
  for (const Case& c : Cases()) {
    EXPECT_EQ(Search(c.arr, c.n, c.x, c.y), c.want) << c.name;
    EXPECT_EQ(OnePass(c.arr, c.n, c.x, c.y), c.want) << c.name << ", one pass";
  }
}

// Every kernel of both searches at every count from 2 to 130 and every start from 0 to 7
// positions past a 64-byte boundary, so that each count meets every split into a vector scan's
// head, body and tail whatever the heap's alignment. The first positions, a whole batch of the
// pair-by-pair scan, hold x, and so does the last one; y stands at one position, each in turn, or
// nowhere. Around the sequence the storage holds y, so a read before its start or past its end
// finds a partner at distance 1 and gives a wrong answer; a vector passed over, or a position
// compared with the wrong value, misses or misplaces the one y.
TEST_P(Kernels, BoundarySweep) {
  constexpr Integer kX = 3;
  constexpr Integer kY = 6;
  constexpr std::size_t kLongest = 130;
  constexpr std::size_t kMargin = 8;    // elements of storage either side of the sequence
  constexpr Integer kLeading = kBatch;  // x at the first positions
  alignas(64) std::array<Integer, kMargin + kLongest + 3 + kMargin> storage{};
  for (std::size_t start = 0; start < 8; ++start) {
    for (Integer n = 2; n <= static_cast<Integer>(kLongest); ++n) {
      const auto sequence =
          std::span(storage).subspan(kMargin + start, static_cast<std::size_t>(n));
      for (Integer partner = -1; partner < n; ++partner) {  // -1: no y at all
        storage.fill(kY);
        for (Integer pos = 0; pos < n; ++pos) {
          sequence[static_cast<std::size_t>(pos)] = pos < kLeading || pos == n - 1 ? kX : 0;
        }
        if (partner >= 0) sequence[static_cast<std::size_t>(partner)] = kY;
        for (const auto& [x, y] : {std::pair{kX, kY}, std::pair{kY, kX}}) {
          const Integer want = mindist_test::OracleMinDist(sequence, n, x, y);
          ASSERT_EQ(Search(sequence, n, x, y), want)
              << "n = " << n << ", start " << start << ", y at " << partner << ", x = " << x;
          ASSERT_EQ(OnePass(sequence, n, x, y), want)
              << "one pass, n = " << n << ", start " << start << ", y at " << partner
              << ", x = " << x;
        }
      }
    }
  }
}

#if defined(MINDIST_CHECK_LOADS)
// The load-checking build's check itself, which every kernel's reads go through: reads inside the
// recorded range pass, and one element before it or past it stops the process, naming the kernel,
// the address and the range.
TEST(CheckedReadsDeathTest, ReadOutsideTheRangeStops) {
  const std::array<Integer, 6> storage = {1, 2, 3, 4, 5, 6};
  const Sequence inner = std::span(storage).subspan(1, 4);
  const mindist::internal::ReadableRange range("test", inner);
  mindist::internal::CheckRead(inner.data(), 4);
  mindist::internal::CheckRead(inner.data() + 4, 0);
  // Plain wildcards: GoogleTest's regular expressions on Windows have no brackets.
  const char* const message = "the test kernel reads .* bytes at .*, outside its range .*, .*";
  EXPECT_DEATH(mindist::internal::CheckRead(inner.data() - 1, 1), message) << "before the start";
  EXPECT_DEATH(mindist::internal::CheckRead(inner.data() + 3, 2), message) << "past the end";
  EXPECT_DEATH(mindist::internal::CheckRead(inner.data() + 4, 1), message) << "at the end";
}
#endif

// A count past the end stops the process before any kernel scans, so the two searches alone are
// checked, each on both sides of the count from which it hands the search to the chosen kernel.
TEST(MinDistDeathTest, ReadPastTheEndStopsTheProcess) {
  // Each backing array holds partners beyond the sequence handed over, so an unchecked read past
  // the end would find them instead of stopping.
  const std::array<Integer, 4> backing = {3, 6, 6, 3};
  const Sequence two = std::span(backing).first(2);
  const Sequence one = std::span(backing).first(1);
  // Longer than any kernel's shortest count.
  constexpr std::size_t kLong = 300;
  std::array<Integer, kLong + 1> long_backing{};
  long_backing.fill(3);
  long_backing.back() = 6;
  const Sequence long_one = std::span(long_backing).first(kLong);
  const struct {
    const char* name;
    Sequence arr;
    Integer n;
    Integer x;
    Integer y;
  } kCases[] = {
      {"one past the end, partner sought at the end", two, 3, 3, 6},
      {"one past the end, pair order reversed", two, 3, 6, 3},
      {"one past the end, only the last element matches", two, 3, 6, 9},
      {"one past the end of one element", one, 2, 3, 6},
      {"one past the end, equal values", one, 2, 3, 3},
      {"two past the end, values absent", two, 4, 0, 1},
      {"empty sequence, two past the end", {}, 2, 0, 1},
      {"far past the end", two, MaxInt, 0, 1},
      {"one past the end, count past the vector thresholds", long_one,
       static_cast<Integer>(kLong) + 1, 3, 6},
  };
  for (const auto& c : kCases) {
    const std::string message = "index out of range: position " + std::to_string(c.arr.size()) +
                                ", length " + std::to_string(c.arr.size());
    EXPECT_DEATH((void)minDist(c.arr, c.n, c.x, c.y), message) << c.name;
    EXPECT_DEATH((void)minDistOnePass(c.arr, c.n, c.x, c.y), message) << c.name << ", one pass";
  }
}

}  // namespace
