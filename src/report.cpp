#include "report.hpp"

#include <array>
#include <cinttypes>

namespace mindist {

void WriteReport(std::FILE* out, Integer x, Integer y, Integer distance) noexcept {
  // Room for the wording and three numbers of up to 20 characters each ("-9223372036854775808").
  std::array<char, 128> text{};
  const int length = std::snprintf(
      text.data(), text.size(), "Minimum distance between %" PRId64 " and %" PRId64 " is %" PRId64,
      x, y, distance);
  if (length > 0) (void)std::fwrite(text.data(), 1, static_cast<std::size_t>(length), out);
}

}  // namespace mindist
