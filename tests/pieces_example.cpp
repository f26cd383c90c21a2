/*
 * Exits 0 only if a search fed blocks of up to 4096 elements and one over the collected whole
 * agree, and the file was read and closed without error.
 */
#include <cstdint>
#include <cstdio>
#include <mindist/search.hpp>
#include <span>
#include <vector>

// 3 and 6 in a file of std::int64_t: through a Stream, and by one minDistOnePass over it all.
int main(int argc, char** argv) {
  std::FILE* file = argc == 2 ? std::fopen(argv[1], "rb") : nullptr;
  if (file == nullptr) return 2;
  mindist::Stream stream(3, 6);
  std::vector<std::int64_t> block(4096);
  std::vector<std::int64_t> whole;
  std::size_t count = 0;
  // Only complete elements are counted, so 4100 elements arrive as 4096 and then 4.
  while ((count = std::fread(block.data(), sizeof(std::int64_t), block.size(), file)) > 0) {
    const std::span<const std::int64_t> piece(block.data(), count);
    stream.append(piece);
    whole.insert(whole.end(), piece.begin(), piece.end());
  }
  // The error flag must be read before fclose, which ends the file's use.
  const bool read = std::ferror(file) == 0 && std::fclose(file) == 0;
  const auto d = mindist::minDistOnePass(whole, static_cast<mindist::Integer>(whole.size()), 3, 6);
  std::printf("%lld\n", static_cast<long long>(stream.answer()));
  return read && stream.answer() == d ? 0 : 1;
}
