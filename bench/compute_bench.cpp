// The computing of a conversion alone, with its memory warm, on each kernel
// path side by side: decoding the three components of a record and laying
// out the table's rows, each timed many times over in one process. Where
// the first touch of a page is costly, as on the development machine, most
// of what the conversion bench times beyond the floor is memory, and its
// noise hides a change of a few percent to the decoder or the rows; these
// times show it, and what the fast paths buy over the portable ones.
//
// Usage: compute_bench DIR [rounds]
//   DIR  a folder with x.txt, y.txt and z.txt, such as those that
//        `cdmg2csv_bench 1 keep` leaves
// Prints, for each kernel path, the median time of decoding the three
// components, and of laying out all their rows. To compare two builds, run
// each one's compute_bench in turn, a few times each.
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "bench_support.h"
#include "input/read_component.h"
#include "io/prepare_run_memory.h"
#include "io/unit11.h"
#include "kernels/kernels.h"
#include "output/render_row.h"
#include "run/run_sequence.h"

namespace {

using namespace cdmg2csv;

component_store store;

text_field field_of(const std::string& name) {
  text_field field;
  field.fill(' ');
  std::copy_n(name.begin(), std::min(name.size(), field.size()), field.begin());
  return field;
}

struct times {
  double decoding, rows;
};

times measure(const std::string& dir, int rounds) {
  const text_field names[components] = {field_of(dir + "/x.txt"), field_of(dir + "/y.txt"),
                                        field_of(dir + "/z.txt")};
  sample_array* stores[components] = {&store.x, &store.y, &store.z};
  std::vector<double> decoding, rows;
  constexpr int rows_at_once = table_buffer_size / row_length;
  for (int k = 0; k < rounds; ++k) {
    const auto start = std::chrono::steady_clock::now();
    int nt = 0;
    for (int c = 0; c < components; ++c) nt = read_component(names[c], *stores[c]);
    const auto decoded = std::chrono::steady_clock::now();
    for (int i = 0; i < nt; i += rows_at_once)
      render_rows(unit11_buffer, i, std::min(rows_at_once, nt - i), dt, store.x, store.y, store.z);
    const auto laid_out = std::chrono::steady_clock::now();
    decoding.push_back(std::chrono::duration<double, std::micro>(decoded - start).count());
    rows.push_back(std::chrono::duration<double, std::micro>(laid_out - decoded).count());
  }
  return {bench::median(decoding), bench::median(rows)};
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: compute_bench DIR [rounds]\n");
    return 2;
  }
  const std::string dir = argv[1];
  const int rounds = argc > 2 ? std::max(1, std::atoi(argv[2])) : 200;
  // Reading a component shows its console lines; they are not wanted here.
  const int console = dup(1);
  dup2(open("/dev/null", O_WRONLY), 1);
  prepare_run_memory(&store, sizeof store);
  struct result {
    std::string name;
    times t;
  };
  std::vector<result> results;
  for (const bool portable : {true, false}) {
    use_portable_kernels(portable);
    if (!portable && results.front().name == kernels().name) break;
    // Once untimed: the kernels learn the record's forms.
    measure(dir, 1);
    results.push_back({kernels().name, measure(dir, rounds)});
  }
  dup2(console, 1);
  std::printf("%-10s %22s %22s\n", "kernels", "decoding 3 components", "laying out the rows");
  for (const result& r : results)
    std::printf("%-10s %19.1f us %19.1f us\n", r.name.c_str(), r.t.decoding, r.t.rows);
  if (results.size() == 2)
    std::printf("%-10s %21.2fx %21.2fx\n", "ratio", results[0].t.decoding / results[1].t.decoding,
                results[0].t.rows / results[1].t.rows);
  std::printf("(medians of %d rounds, memory warm; the decoding includes reading the files)\n",
              rounds);
  return 0;
}
