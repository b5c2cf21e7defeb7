// The I/O floor of a batch, one of its processes: reads its share of the
// records listed, the three components of each with the program's buffer
// size, and writes a file of the table's size beside them in the program's
// write size, and does nothing else. The bench starts as many of these at
// once as the batch converts records at once.
//
// Usage: batch_io_floor LIST SHARE SHARES TABLE_BYTES
//   LIST: one record a line, its three component paths and its table's,
//   separated by tabs; this process takes lines SHARE, SHARE + SHARES, ...
#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "constants.h"

namespace {

char buffer[cdmg2csv::read_buffer_size];

bool read_whole(const std::string& path) {
  const int fd = open(path.c_str(), O_RDONLY);
  if (fd < 0) return false;
  while (read(fd, buffer, sizeof buffer) > 0) {
  }
  return close(fd) == 0;
}

bool write_table(const std::string& path, long bytes) {
  const int fd = open(path.c_str(), O_RDWR | O_CREAT | O_TRUNC, 0666);
  if (fd < 0) return false;
  for (long left = bytes; left > 0;) {
    const long n = left < cdmg2csv::table_buffer_size ? left : cdmg2csv::table_buffer_size;
    if (write(fd, buffer, static_cast<std::size_t>(n)) != n) return false;
    left -= n;
  }
  return close(fd) == 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 5) return 2;
  const long share = std::atol(argv[2]);
  const long shares = std::atol(argv[3]);
  const long bytes = std::atol(argv[4]);
  std::ifstream list(argv[1]);
  std::string line;
  for (long k = 0; std::getline(list, line); ++k) {
    if (k % shares != share) continue;
    std::istringstream fields(line);
    std::string path[4];
    for (std::string& p : path) std::getline(fields, p, '\t');
    for (int c = 0; c < 3; ++c)
      if (!read_whole(path[c])) return 1;
    if (!write_table(path[3], bytes)) return 1;
  }
  return 0;
}
