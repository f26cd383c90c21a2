// Scaling of the search over MPI ranks on one machine, run under mpiexec:
//   mindist_mpi_bench weak LOG2 REPS     each rank holds 2^LOG2 std::int64_t values of its own
//   mindist_mpi_bench strong LOG2 REPS   the ranks share 2^LOG2 values, in equal pieces
// Each repetition times, in turn, after a barrier each: a plain read of every rank's piece (the
// bitwise or of its values, the least any search must do); each rank's summary of its own piece
// alone; the reduction of the ranks' summaries alone (the mean of 100); and the collective search,
// mindist::mpi::minDistOnePass. A time is the slowest rank's. Rank 0 prints one line a repetition:
//   mode ranks values_per_rank rep read_s local_s allreduce_s collective_s
// The values are hashed positions from 10 up, with a 3 and a 6 placed so that the whole's answer
// is known; a search that gives another answer fails the run.
#include <mpi.h>

#include <array>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <mindist/mpi.hpp>
#include <mindist/search.hpp>
#include <span>
#include <string>
#include <vector>

namespace {

// A value for position `i` of the whole: never 3 or 6.
[[nodiscard]] std::int64_t ValueAt(std::uint64_t i) {
  std::uint64_t z = i + 0x9e3779b97f4a7c15U;
  z = (z ^ (z >> 30U)) * 0xbf58476d1ce4e5b9U;
  z = (z ^ (z >> 27U)) * 0x94d049bb133111ebU;
  return static_cast<std::int64_t>((z ^ (z >> 31U)) >> 44U) + 10;
}

// The bitwise or of every value of `piece`, in eight independent chains, so that the compiler keeps
// several loads in flight as the search's kernels do: one chain of ors read a rank's 512 MiB in
// 17 to 18 ms on this machine, slower than the search, eight in 14 to 17.
[[nodiscard]] std::int64_t ReadAll(std::span<const std::int64_t> piece) {
  constexpr std::size_t kChains = 8;
  std::array<std::int64_t, kChains> chains{};
  std::size_t i = 0;
  for (; i + kChains <= piece.size(); i += kChains) {
    // NOLINTNEXTLINE(cppcoreguidelines-pro-bounds-constant-array-index): k < kChains.
    for (std::size_t k = 0; k < kChains; ++k) chains[k] |= piece[i + k];
  }
  std::int64_t all = 0;
  for (; i < piece.size(); ++i) all |= piece[i];
  for (const std::int64_t chain : chains) all |= chain;
  return all;
}

// The slowest rank's time of `run`, started together after a barrier.
template <class Run>
double Slowest(Run&& run) {
  MPI_Barrier(MPI_COMM_WORLD);
  const double start = MPI_Wtime();
  run();
  const double mine = MPI_Wtime() - start;
  double slowest = 0;
  MPI_Allreduce(&mine, &slowest, 1, MPI_DOUBLE, MPI_MAX, MPI_COMM_WORLD);
  return slowest;
}

// The answer every search must give.
constexpr mindist::Integer kWant = 777;

// Positions [begin, end) of a whole of `whole` values cut among `ranks` ranks: hashed values, a 3
// and a 6 777 positions apart at three eighths of the whole, and a 6 and a 3 1000 apart across
// every boundary between ranks that is far enough from them; so the answer is kWant.
std::vector<std::int64_t> MakePiece(std::int64_t whole, int ranks, std::int64_t begin,
                                    std::int64_t end) {
  std::vector<std::int64_t> piece(static_cast<std::size_t>(end - begin));
  for (std::int64_t i = begin; i < end; ++i) {
    piece[static_cast<std::size_t>(i - begin)] = ValueAt(static_cast<std::uint64_t>(i));
  }
  const auto place = [&](std::int64_t at, std::int64_t value) {
    if (at >= begin && at < end) piece[static_cast<std::size_t>(at - begin)] = value;
  };
  const std::int64_t three = whole / 8 * 3;
  place(three, 3);
  place(three + kWant, 6);
  for (int r = 1; r < ranks; ++r) {
    const std::int64_t boundary = whole / ranks * r;
    if (boundary - 500 > three + kWant || boundary + 500 < three) {
      place(boundary - 500, 6);
      place(boundary + 500, 3);
    }
  }
  return piece;
}

// One repetition's times, in seconds, of the slowest rank.
struct Times {
  double read = 0;
  double summarize = 0;
  double allreduce = 0;  // one reduction, the mean of 100
  double collective = 0;
};

// Times each step once over `piece`; false when a search did not give kWant.
bool TimeOnce(std::span<const std::int64_t> piece, Times& times, std::int64_t& sink) {
  bool right = true;
  times.read = Slowest([&] { sink |= ReadAll(piece); });
  mindist::Summary local;
  times.summarize = Slowest([&] { local = mindist::summarize(piece, 3, 6); });
  constexpr int kCalls = 100;
  times.allreduce = Slowest([&] {
                      for (int call = 0; call < kCalls; ++call) {
                        const mindist::Summary all =
                            mindist::mpi::combine(MPI_COMM_WORLD, local, 3, 6);
                        if (all.min_dist != kWant) right = false;
                      }
                    }) /
                    kCalls;
  mindist::Integer got = 0;
  times.collective =
      Slowest([&] { got = mindist::mpi::minDistOnePass(MPI_COMM_WORLD, piece, 3, 6); });
  return right && got == kWant;
}

}  // namespace

int main(int argc, char** argv) {
  MPI_Init(&argc, &argv);
  int rank = 0;
  int ranks = 1;
  MPI_Comm_rank(MPI_COMM_WORLD, &rank);
  MPI_Comm_size(MPI_COMM_WORLD, &ranks);
  const std::span<char*> args(argv, static_cast<std::size_t>(argc));
  const std::string mode = args.size() == 4 ? args[1] : "";
  const long log2 = args.size() == 4 ? std::strtol(args[2], nullptr, 10) : 0;
  const long reps = args.size() == 4 ? std::strtol(args[3], nullptr, 10) : 0;
  // Pieces of fewer than 2^12 values would put the values placed too close.
  if ((mode != "weak" && mode != "strong") || log2 < (mode == "strong" ? 15 : 12) || log2 > 40 ||
      reps < 1) {
    if (rank == 0) {
      static_cast<void>(std::fputs(
          "usage: mindist_mpi_bench weak|strong LOG2 REPS (LOG2 from 12, strong 15, to 40)\n",
          stderr));
    }
    MPI_Finalize();
    return 2;
  }
  // Weak: each rank's own 2^LOG2 values; strong: rank r's equal share of 2^LOG2 values.
  const std::int64_t whole = (std::int64_t{1} << log2) * (mode == "weak" ? ranks : 1);
  const std::int64_t begin = whole / ranks * rank;
  const std::int64_t end = rank == ranks - 1 ? whole : whole / ranks * (rank + 1);
  const std::vector<std::int64_t> piece = MakePiece(whole, ranks, begin, end);
  std::int64_t sink = 0;
  bool right = true;
  for (long rep = 0; rep < reps; ++rep) {
    Times t;
    right = TimeOnce(piece, t, sink) && right;
    if (rank == 0) {
      std::printf("%s %d %lld %ld %.6f %.6f %.9f %.6f\n", mode.c_str(), ranks,
                  static_cast<long long>(end - begin), rep, t.read, t.summarize, t.allreduce,
                  t.collective);
    }
  }
  // The plain reads' result is used, so that they are not left out.
  const int mine = right && sink != 0 ? 1 : 0;
  if (mine == 0) {
    static_cast<void>(std::fprintf(
        stderr, "mindist_mpi_bench: rank %d: a search did not give 777, or nothing was read\n",
        rank));
  }
  int all_right = 0;
  MPI_Allreduce(&mine, &all_right, 1, MPI_INT, MPI_MIN, MPI_COMM_WORLD);
  MPI_Finalize();
  return all_right == 1 ? 0 : 1;
}
