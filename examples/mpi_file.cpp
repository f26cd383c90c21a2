// The smallest distance between two values in a file of std::int64_t values, searched by every
// rank of an MPI job: each rank reads its own byte range of the file with MPI-IO, block by block
// through a Stream, and one reduction of the ranks' summaries gives the whole file's answer,
// which rank 0 prints.
//   mpirun -np 4 mpi_file FILE X Y
#include <mpi.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <mindist/mpi.hpp>
#include <mindist/search.hpp>
#include <span>
#include <vector>

namespace {

// Reads the values [begin, end) of `file` in blocks of 2^16 into `stream`; false when a read
// fails or comes back short.
bool ReadRange(MPI_File file, std::int64_t begin, std::int64_t end, mindist::Stream& stream) {
  std::vector<std::int64_t> block(std::size_t{1} << 16);
  for (std::int64_t at = begin; at < end;) {
    const auto want = std::min<std::int64_t>(end - at, std::ssize(block));
    MPI_Status status;
    int got = 0;
    if (MPI_File_read_at(file, at * 8, block.data(), static_cast<int>(want), MPI_INT64_T,
                         &status) != MPI_SUCCESS ||
        MPI_Get_count(&status, MPI_INT64_T, &got) != MPI_SUCCESS || got != want) {
      return false;
    }
    stream.append(std::span<const std::int64_t>(block.data(), static_cast<std::size_t>(want)));
    at += want;
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  MPI_Init(&argc, &argv);
  int rank = 0;
  int ranks = 1;
  MPI_Comm_rank(MPI_COMM_WORLD, &rank);
  MPI_Comm_size(MPI_COMM_WORLD, &ranks);
  const std::span<char*> args(argv, static_cast<std::size_t>(argc));
  if (args.size() != 4) {
    if (rank == 0) static_cast<void>(std::fputs("usage: mpi_file FILE X Y\n", stderr));
    MPI_Finalize();
    return 2;
  }
  const std::int64_t x = std::strtoll(args[2], nullptr, 10);
  const std::int64_t y = std::strtoll(args[3], nullptr, 10);
  // Opened by every rank together; rank r reads values [r * n / ranks, (r + 1) * n / ranks) of
  // its n values.
  MPI_File file = MPI_FILE_NULL;
  MPI_Offset bytes = 0;
  bool read = MPI_File_open(MPI_COMM_WORLD, args[1], MPI_MODE_RDONLY, MPI_INFO_NULL, &file) ==
                  MPI_SUCCESS &&
              MPI_File_get_size(file, &bytes) == MPI_SUCCESS;
  const std::int64_t n = bytes / 8;
  const auto bound = [&](int r) { return n / ranks * r + n % ranks * r / ranks; };
  mindist::Stream stream(x, y);
  read = read && ReadRange(file, bound(rank), bound(rank + 1), stream);
  if (file != MPI_FILE_NULL) MPI_File_close(&file);
  // Every rank learns whether all could read their range, so that all stop, or all go on.
  int all_read = 0;
  const int my_read = read ? 1 : 0;
  MPI_Allreduce(&my_read, &all_read, 1, MPI_INT, MPI_MIN, MPI_COMM_WORLD);
  if (all_read == 0) {
    if (!read)
      static_cast<void>(std::fprintf(stderr, "mpi_file: rank %d cannot read %s\n", rank, args[1]));
    MPI_Finalize();
    return 1;
  }
  const mindist::Summary whole = mindist::mpi::combine(MPI_COMM_WORLD, stream.summary(), x, y);
  if (rank == 0) std::printf("%lld\n", static_cast<long long>(mindist::answer(whole)));
  MPI_Finalize();
  return 0;
}
