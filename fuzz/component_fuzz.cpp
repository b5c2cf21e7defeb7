// Fuzzes whole component files through read_component: headers, data
// records, fields, line ends and the store limit. A failure the program
// reports is an expected outcome; a crash, a sanitizer report or a sample
// count out of range is a finding.
#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "input/read_component.h"
#include "io/io_fatal.h"

namespace {

struct reported_failure {};

[[noreturn]] void stop_by_throwing() {
  throw reported_failure{};
}

cdmg2csv::sample_array samples;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const int fd = [] {
    cdmg2csv::io_fatal_ending = stop_by_throwing;
    return memfd_create("component", 0);
  }();
  if (ftruncate(fd, 0) != 0 ||
      (size > 0 && pwrite(fd, data, size, 0) != static_cast<ssize_t>(size)))
    std::abort();

  cdmg2csv::text_field name;
  name.fill(' ');
  const std::string path = "/proc/self/fd/" + std::to_string(fd);
  path.copy(name.data(), path.size());
  try {
    const int nt = cdmg2csv::read_component(name, samples);
    if (nt < -8 || nt > cdmg2csv::store_size - 8 || nt % 8 != 0) {
      std::fprintf(stderr, "read_component returned nt = %d\n", nt);
      std::abort();
    }
  } catch (const reported_failure&) {
  }
  return 0;
}
