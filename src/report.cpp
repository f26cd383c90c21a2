#include "report.hpp"

#include <cinttypes>

namespace mindist {

// The stream's buffer holds the whole sentence, which is far shorter than any buffer, until the
// stream is flushed; it then reaches the file in one write. Writing through the stream's own
// formatting also keeps the program's imports, each one resolved at start-up, to a few.
void WriteReport(std::FILE* out, Integer x, Integer y, Integer distance) noexcept {
  (void)std::fprintf(out, "Minimum distance between %" PRId64 " and %" PRId64 " is %" PRId64, x, y,
                     distance);
}

int FinishOutput(std::FILE* out, const char* error_prefix) noexcept {
  // The text sits in the stream's buffer until the flush, so that is where a closed descriptor, a
  // full device or a pipe without a reader shows; an earlier failure has left the error flag set
  // and errno as that failure set it. perror adds ": ", the system's text for errno and "\n".
  if (std::fflush(out) == 0 && std::ferror(out) == 0) return 0;
  std::perror(error_prefix);
  return 1;
}

}  // namespace mindist
