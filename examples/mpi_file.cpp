// The smallest distance between two values in a file of std::int64_t values, searched by every
// rank of an MPI job: each rank reads its own byte range of the file block by block through a
// Stream, and one reduction of the ranks' summaries gives the whole file's answer, which rank 0
// prints.
//   mpirun -np 4 mpi_file FILE X Y
#include <mpi.h>
#include <sys/types.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <mindist/mpi.hpp>
#include <mindist/search.hpp>
#include <span>
#include <vector>

namespace {

// The summary for `x` and `y` of the values [begin, end) of `file`, read in blocks of 2^16 values;
// false when the file cannot be read.
bool SummarizeRange(std::FILE* file, std::int64_t begin, std::int64_t end, std::int64_t x,
                    std::int64_t y, mindist::Summary& summary) {
  mindist::Stream stream(x, y);
  std::vector<std::int64_t> block(std::size_t{1} << 16);
  if (fseeko(file, static_cast<off_t>(begin) * 8, SEEK_SET) != 0) return false;
  for (std::int64_t at = begin; at < end;) {
    const auto want = static_cast<std::size_t>(std::min<std::int64_t>(end - at, std::ssize(block)));
    if (std::fread(block.data(), sizeof(std::int64_t), want, file) != want) return false;
    stream.append(std::span<const std::int64_t>(block.data(), want));
    at += static_cast<std::int64_t>(want);
  }
  summary = stream.summary();
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  MPI_Init(&argc, &argv);
  int rank = 0;
  int ranks = 1;
  MPI_Comm_rank(MPI_COMM_WORLD, &rank);
  MPI_Comm_size(MPI_COMM_WORLD, &ranks);
  if (argc != 4) {
    if (rank == 0) std::fprintf(stderr, "usage: mpi_file FILE X Y\n");
    MPI_Finalize();
    return 2;
  }
  const std::int64_t x = std::strtoll(argv[2], nullptr, 10);
  const std::int64_t y = std::strtoll(argv[3], nullptr, 10);
  // Rank r reads values [r * n / ranks, (r + 1) * n / ranks) of the file's n values.
  std::FILE* file = std::fopen(argv[1], "rb");
  bool read = file != nullptr && fseeko(file, 0, SEEK_END) == 0;
  const std::int64_t n = read ? static_cast<std::int64_t>(ftello(file)) / 8 : 0;
  const auto bound = [&](int r) { return n / ranks * r + n % ranks * r / ranks; };
  mindist::Summary mine;
  read = read && SummarizeRange(file, bound(rank), bound(rank + 1), x, y, mine);
  if (file != nullptr) std::fclose(file);
  // Every rank learns whether all could read their range, so that all stop, or all go on.
  int all_read = 0;
  const int my_read = read ? 1 : 0;
  MPI_Allreduce(&my_read, &all_read, 1, MPI_INT, MPI_MIN, MPI_COMM_WORLD);
  if (all_read == 0) {
    if (!read) std::fprintf(stderr, "mpi_file: rank %d cannot read %s\n", rank, argv[1]);
    MPI_Finalize();
    return 1;
  }
  const mindist::Summary whole = mindist::mpi::combine(MPI_COMM_WORLD, mine, x, y);
  if (rank == 0) std::printf("%lld\n", static_cast<long long>(mindist::answer(whole)));
  MPI_Finalize();
  return 0;
}
