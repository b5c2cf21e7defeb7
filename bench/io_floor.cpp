// The I/O floor of a conversion: one process that reads the three component
// files with the program's buffer size and writes a file of the table's size
// in the program's write size, and does nothing else.
//
// Usage: io_floor X Y Z TABLE BYTES
#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>

#include "constants.h"

namespace {

char buffer[cdmg2csv::read_buffer_size];

}  // namespace

int main(int argc, char** argv) {
  if (argc != 6) return 2;
  for (int k = 1; k <= 3; ++k) {
    const int fd = open(argv[k], O_RDONLY);
    if (fd < 0) return 1;
    while (read(fd, buffer, sizeof buffer) > 0) {
    }
    close(fd);
  }
  const int fd = open(argv[4], O_RDWR | O_CREAT | O_TRUNC, 0666);
  if (fd < 0) return 1;
  for (long left = std::atol(argv[5]); left > 0;) {
    const long n = left < cdmg2csv::table_buffer_size ? left : cdmg2csv::table_buffer_size;
    if (write(fd, buffer, static_cast<std::size_t>(n)) != n) return 1;
    left -= n;
  }
  return close(fd) == 0 ? 0 : 1;
}
