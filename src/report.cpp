#include "report.hpp"

#include <cinttypes>

namespace mindist {

void WriteReport(std::FILE* out, Integer x, Integer y, Integer distance) noexcept {
  // Room for the wording and three numbers of up to 20 characters each ("-9223372036854775808").
  char text[128];
  const int length = std::snprintf(
      text, sizeof text, "Minimum distance between %" PRId64 " and %" PRId64 " is %" PRId64, x, y,
      distance);
  if (length > 0) std::fwrite(text, 1, static_cast<std::size_t>(length), out);
}

}  // namespace mindist
