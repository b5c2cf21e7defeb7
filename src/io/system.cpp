// What the operating-system seam does alike on every system, on top of its
// system's own calls.
#include "io/system.h"

namespace cdmg2csv::sys {

int write_all(int fd, const char* p, std::size_t n, long long& written) {
  std::size_t done = 0;
  while (done < n) {
    const long r = write(fd, p + done, n - done);  // never 0 for n > 0
    if (r < 0) return static_cast<int>(r);
    done += static_cast<std::size_t>(r);
    written += r;
  }
  return 0;
}

void write_text(int fd, std::string_view text) noexcept {
  long long ignored = 0;
  (void)write_all(fd, text.data(), text.size(), ignored);
}

}  // namespace cdmg2csv::sys
