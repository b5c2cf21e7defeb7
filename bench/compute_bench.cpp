// The computing of a conversion alone, with its memory warm: decoding the
// three components of a record and laying out the table's rows, each timed
// many times over in one process. Where the first touch of a page is costly,
// as on the development machine, most of what the conversion bench times
// beyond the floor is memory, and its noise hides a change of a few percent
// to the decoder or the rows; these times show it.
//
// Usage: compute_bench DIR [rounds]
//   DIR  a folder with x.txt, y.txt and z.txt, such as those that
//        `cdmg2csv_bench 1 keep` leaves
// Prints the median time of decoding the three components, and of laying out
// all their rows. To compare two builds, run each one's compute_bench in
// turn, a few times each.
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "input/read_component.h"
#include "input/record_fields.h"
#include "io/open_file.h"
#include "output/render_row.h"
#include "types.h"

namespace {

cdmg2csv::sample_array x, y, z;

cdmg2csv::text_field field_of(const std::string& name) {
  cdmg2csv::text_field field;
  field.fill(' ');
  std::copy_n(name.begin(), std::min(name.size(), field.size()), field.begin());
  return field;
}

double median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
  using namespace cdmg2csv;
  if (argc < 2) {
    std::fprintf(stderr, "usage: compute_bench DIR [rounds]\n");
    return 2;
  }
  const std::string dir = argv[1];
  const int rounds = argc > 2 ? std::max(1, std::atoi(argv[2])) : 200;
  const text_field names[3] = {field_of(dir + "/x.txt"), field_of(dir + "/y.txt"),
                               field_of(dir + "/z.txt")};
  sample_array* stores[3] = {&x, &y, &z};
  // Reading a component shows its console lines; they are not wanted here.
  const int console = dup(1);
  dup2(open("/dev/null", O_WRONLY), 1);
  prepare_record_fields();

  std::vector<double> decoding, rows;
  constexpr int rows_at_once = table_buffer_size / row_length;
  for (int k = 0; k < rounds; ++k) {
    const auto start = std::chrono::steady_clock::now();
    int nt = 0;
    for (int c = 0; c < 3; ++c) nt = read_component(names[c], *stores[c]);
    const auto decoded = std::chrono::steady_clock::now();
    for (int i = 0; i < nt; i += rows_at_once)
      render_rows(unit11_buffer, i, std::min(rows_at_once, nt - i), dt, x, y, z);
    const auto laid_out = std::chrono::steady_clock::now();
    decoding.push_back(std::chrono::duration<double, std::micro>(decoded - start).count());
    rows.push_back(std::chrono::duration<double, std::micro>(laid_out - decoded).count());
  }
  dup2(console, 1);
  std::printf("decoding the three components %8.1f us\nlaying out the rows            %8.1f us\n",
              median(decoding), median(rows));
  std::printf("(medians of %d rounds, memory warm; the decoding includes reading the files)\n",
              rounds);
  return 0;
}
