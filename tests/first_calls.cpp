// The process's first calls, made by 32 threads at once: each waits until all have started, then
// makes one call long enough to be served by the kernel chosen for this CPU, which is chosen on
// first use and so by these calls, racing. Every answer must be right; run under ThreadSanitizer
// (tools/tsan-parallel), the run must also show no data race, as a choice kept in a plain
// variable would. The threads' calls are of every kind that goes through the choice: both searches
// of two widths, a summary and a stream. Exits with 0 when every answer is right.
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <iterator>
#include <mindist/search.hpp>
#include <thread>
#include <utility>
#include <vector>

int main() {
  using mindist::Integer;
  constexpr int kThreads = 32;
  // 3 at 100 and 6 at 4000, far past every kernel's shortest count; the answer is 3900.
  constexpr Integer kWant = 3900;
  std::vector<std::int64_t> integers(4096, 1);
  integers[100] = 3;
  integers[4000] = 6;
  const std::vector<std::int16_t> shorts(integers.begin(), integers.end());
  using Sequences = std::pair<const std::vector<std::int64_t>&, const std::vector<std::int16_t>&>;
  Integer (*const kCalls[])(Sequences) = {
      [](Sequences s) { return mindist::minDist(s.first, std::ssize(s.first), 3, 6); },
      [](Sequences s) { return mindist::minDistOnePass(s.first, std::ssize(s.first), 6, 3); },
      [](Sequences s) { return mindist::minDist(s.second, std::ssize(s.second), 6, 3); },
      [](Sequences s) { return mindist::minDistOnePass(s.second, std::ssize(s.second), 3, 6); },
      [](Sequences s) { return mindist::answer(mindist::summarize(s.first, 3, 6)); },
      [](Sequences s) {
        mindist::Stream stream(3, 6);
        stream.append(s.second);
        return stream.answer();
      },
  };
  constexpr int kKinds = static_cast<int>(std::size(kCalls));

  // A spin on a counter rather than std::latch, whose wait MinGW's libstdc++ builds from a pool of
  // condition variables: under Wine, with many tests at once, a run once hung with every thread
  // asleep. The spin depends on nothing but the atomic.
  std::atomic<int> started{0};
  std::atomic<int> wrong{0};
  std::vector<std::thread> threads;
  threads.reserve(kThreads);
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&, call = kCalls[t % kKinds]] {
      started.fetch_add(1);
      while (started.load() < kThreads) std::this_thread::yield();
      if (call({integers, shorts}) != kWant) wrong.fetch_add(1);
    });
  }
  for (std::thread& thread : threads) thread.join();
  std::printf("%d threads made their first calls at once, %d kinds of call: %d wrong answers\n",
              kThreads, kKinds, wrong.load());
  return wrong.load() == 0 ? 0 : 1;
}
