// The I/O floor of cdmg2csv-volumes, one of its processes: for each volume
// of its share it does the file work the program's worker does and nothing
// else. It reads the volume whole (its size looked up, then read until the
// end), writes each of its outputs under the temporary name the program
// uses (opened, cut, written in the program's pieces: a table's header row,
// then its rows in writes of at most the program's buffer; a sidecar at
// once), closes it, and renames them all into place. The bytes written are
// the program's own outputs, read once from a reference copy before the
// first volume. The bench starts as many of these at once as the program
// runs workers.
//
// Usage: volumes_io_floor LIST SHARE SHARES
//   LIST: one volume a line, its path, then for each output its path and
//   the path of the reference file holding its bytes, separated by tabs;
//   this process takes lines SHARE, SHARE + SHARES, ...
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "volumes/volume_outputs.h"

namespace {

using cdmg2csv::volumes::partial_suffix;
using cdmg2csv::volumes::channel_table_buffer_size;

bool read_whole(const std::string& path, std::string& out) {
  const int fd = open(path.c_str(), O_RDONLY);
  if (fd < 0) return false;
  struct stat info {};
  out.resize(fstat(fd, &info) == 0 ? static_cast<std::size_t>(info.st_size) : 0);
  std::size_t used = 0;
  for (;;) {
    if (used == out.size()) out.resize(out.size() + channel_table_buffer_size);
    const long n = read(fd, out.data() + used, out.size() - used);
    if (n < 0) return false;
    if (n == 0) break;
    used += static_cast<std::size_t>(n);
  }
  out.resize(used);
  return close(fd) == 0;
}

bool write_piece(int fd, const char* bytes, std::size_t size) {
  return write(fd, bytes, size) == static_cast<long>(size);
}

// A table as the program writes it: the header row, then the rows in
// pieces of at most its buffer; a sidecar in one write.
bool write_output(const std::string& path, const std::string& bytes, bool table) {
  const int fd = open(path.c_str(), O_RDWR | O_CREAT, 0666);
  if (fd < 0 || ftruncate(fd, 0) != 0) return false;
  std::size_t at = table ? bytes.find('\n') + 1 : 0;
  if (at > 0 && !write_piece(fd, bytes.data(), at)) return false;
  while (at < bytes.size()) {
    const std::size_t n = std::min(channel_table_buffer_size, bytes.size() - at);
    if (!write_piece(fd, bytes.data() + at, n)) return false;
    at += n;
  }
  return close(fd) == 0;
}

std::string partial_of(const std::string& path) {
  const std::size_t slash = path.rfind('/') + 1;
  return path.substr(0, slash) + "." + path.substr(slash) + std::string(partial_suffix);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4) return 2;
  const long share = std::atol(argv[2]);
  const long shares = std::atol(argv[3]);
  std::map<std::string, std::string> reference;  // path → bytes
  std::string volume;
  std::ifstream list(argv[1]);
  std::string line;
  for (long k = 0; std::getline(list, line); ++k) {
    if (k % shares != share) continue;
    std::istringstream fields(line);
    std::string path;
    std::getline(fields, path, '\t');
    if (!read_whole(path, volume)) return 1;
    std::vector<std::string> outputs;
    for (std::string output, from;
         std::getline(fields, output, '\t') && std::getline(fields, from, '\t');) {
      auto known = reference.find(from);
      if (known == reference.end()) {
        std::string bytes;
        if (!read_whole(from, bytes)) return 1;
        known = reference.emplace(from, std::move(bytes)).first;
      }
      outputs.push_back(output);
      if (!write_output(partial_of(output), known->second, output.ends_with(".csv"))) return 1;
    }
    for (const std::string& output : outputs)
      if (rename(partial_of(output).c_str(), output.c_str()) != 0) return 1;
  }
  return 0;
}
