// Archive-scale conversion against its I/O floor, side by side in one run.
//
// Makes an archive of example-sized records (the bundled example record,
// linked under many folders, one record in a hundred with a bad field),
// checks what the batch converter makes of it (every good table the golden
// one, every bad record failed), then alternates timed runs of
//   (a) cdmg2csv-batch -j P over the archive, P the number of processors, and
//   (b) the batch I/O floor: P processes at once, each reading its share of
//       the good records' components and writing table-sized files beside
//       them (batch_io_floor),
// and prints both medians and the median of the rounds' ratios. Given
// --against=path/to/cdmg2csv-batch, another build is checked alike and
// timed in the same rounds, and the median of this build's time over it
// printed. It then
// times the former way, the convert-records script, on a hundred records;
// measures the peak memory of one worker converting record after record;
// and the batch's peak memory over archives of 1,000 and 10,000 small
// records.
//
// Usage: batch_bench [--against=PROGRAM] [records] [rounds]
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "batch/worker_protocol.h"
#include "bench_support.h"

namespace {

using namespace cdmg2csv::bench;
namespace fs = std::filesystem;

constexpr int records_per_folder = 50;
constexpr int bad_every = 100;
constexpr int old_way_records = 100;
constexpr long table_bytes = 41L * 13192;
const char* const endings[3] = {"-360.txt", "-090.txt", "-UP.txt"};

struct archive {
  std::string folder;
  std::vector<std::string> good;  // the records' paths less their endings
  int bad = 0;
};

// `count` records under `folder`, each component a link to one of `sources`
// (the bad ones' first component to `bad_source`, if any).
archive make_archive(const std::string& folder, int count, const std::string (&sources)[3],
                     const std::string& bad_source) {
  archive a{folder, {}, 0};
  for (int k = 0; k < count; ++k) {
    char place[64];
    std::snprintf(place, sizeof place, "/e%03d/s%03d", k / records_per_folder,
                  k % records_per_folder);
    const std::string record_folder = folder + place;
    fs::create_directories(record_folder);
    const bool bad = !bad_source.empty() && k % bad_every == bad_every - 1;
    for (int c = 0; c < 3; ++c)
      fs::create_hard_link(c == 0 && bad ? bad_source : sources[c],
                           record_folder + "/89146" + endings[c]);
    if (bad)
      ++a.bad;
    else
      a.good.push_back(record_folder + "/89146");
  }
  return a;
}

std::vector<std::string> batch_command(const std::string& program, int jobs,
                                       const std::string& folder) {
  return {program, "-j", std::to_string(jobs), folder, endings[0], endings[1], endings[2]};
}

// The batch's lines and tables as they must be.
void check(const archive& a, const std::string& listing_path) {
  const std::string listing = read_file(listing_path);
  const auto count = [&](const std::string& word) {
    long n = 0;
    for (std::size_t at = 0; (at = listing.find(word, at)) != std::string::npos; ++at) ++n;
    return n;
  };
  if (count("\nok  ") + (listing.starts_with("ok  ") ? 1 : 0) != static_cast<long>(a.good.size()) ||
      count("FAILED  ") != a.bad)
    throw std::runtime_error("the batch listed other than it must:\n" + listing);
  const std::string golden = read_file(CDMG2CSV_SOURCE_DIR "/tests/data/willow-creek.csv");
  for (const std::string& r : a.good)
    if (read_file(r + ".csv") != golden)
      throw std::runtime_error(r + ".csv is not the golden table");
}

double run_floor(const std::string& floor, const std::string& list, int jobs) {
  const auto t0 = std::chrono::steady_clock::now();
  std::vector<int> pids;
  for (int k = 0; k < jobs; ++k)
    pids.push_back(
        start({floor, list, std::to_string(k), std::to_string(jobs), std::to_string(table_bytes)},
              "/dev/null", "/dev/null"));
  for (const int pid : pids) finish(pid, floor);
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

// The requests a worker gets for the records (its answers always carry the
// summaries), as one input.
std::string worker_requests(const archive& a) {
  std::string text;
  for (const std::string& r : a.good) {
    cdmg2csv::batch::record_request request;
    request.folder = fs::path(r).parent_path().string();
    for (int c = 0; c < 3; ++c) request.names[c] = std::string("89146") + endings[c];
    request.names[3] = "89146.csv";
    text += cdmg2csv::batch::encode_request(request);
  }
  return text;
}

}  // namespace

int main(int argc, char** argv) try {
  std::vector<std::string> words(argv + 1, argv + argc);
  std::string against_path;
  if (!words.empty() && words[0].starts_with("--against=")) {
    against_path = words[0].substr(std::string("--against=").size());
    words.erase(words.begin());
  }
  const int records = words.size() > 0 ? std::atoi(words[0].c_str()) : 1000;
  const int rounds = words.size() > 1 ? std::atoi(words[1].c_str()) : 5;
  if (records < bad_every || rounds < 1)
    throw std::runtime_error("usage: batch_bench [--against=PROGRAM] [records] [rounds]");
  const int jobs = std::max(1, static_cast<int>(std::thread::hardware_concurrency()));
  const std::string dir = scratch_folder("cdmg2csv-batch-bench");
  const std::string batch = copy_program(CDMG2CSV_BATCH_BINARY, dir, "cdmg2csv-batch");
  const std::string single = copy_program(CDMG2CSV_BINARY, dir, "cdmg2csv");
  const std::string floor = copy_program(CDMG2CSV_BATCH_IO_FLOOR, dir, "batch_io_floor");
  const std::string against =
      against_path.empty() ? "" : copy_program(against_path, dir, "against-batch");

  std::string sources[3];
  for (int c = 0; c < 3; ++c) {
    sources[c] = dir + "/source" + endings[c];
    fs::copy_file(std::string(CDMG2CSV_SOURCE_DIR "/examples/willow-creek/89146") + endings[c],
                  sources[c]);
  }
  const std::string bad = dir + "/bad.txt";
  std::string text = read_file(sources[0]);
  text[text.find("\r\n", text.find("Format:")) + 3] = 'X';
  std::ofstream(bad, std::ios::binary) << text;

  const archive a = make_archive(dir + "/archive", records, sources, bad);
  const std::string list = dir + "/list";
  {
    std::ofstream out(list);
    for (const std::string& r : a.good)
      out << r << endings[0] << '\t' << r << endings[1] << '\t' << r << endings[2] << '\t' << r
          << ".csv\n";
  }
  const std::string listing = dir + "/listing";
  // Exit status 1: the bad records fail, as they must.
  if (!against.empty()) {
    run(batch_command(against, jobs, a.folder), "/dev/null", listing, "/dev/null", 1);
    check(a, listing);
  }
  run(batch_command(batch, jobs, a.folder), "/dev/null", listing, "/dev/null", 1);
  check(a, listing);

  // The variants in an order that turns from round to round.
  const int variants = against.empty() ? 2 : 3;
  std::vector<double> batch_times, floor_times, against_times, ratios, against_ratios;
  for (int k = 0; k < rounds; ++k) {
    double t[3];
    for (int i = 0; i < variants; ++i) {
      const int at = (i + k) % variants;
      const std::string& program = at == 2 ? against : batch;
      t[at] = at == 1 ? run_floor(floor, list, jobs)
                      : run(batch_command(program, jobs, a.folder), "/dev/null", "/dev/null",
                            "/dev/null", 1);
    }
    batch_times.push_back(t[0]);
    floor_times.push_back(t[1]);
    ratios.push_back(t[0] / t[1]);
    if (!against.empty()) {
      against_times.push_back(t[2]);
      against_ratios.push_back(t[0] / t[2]);
    }
  }
  const double batch_rate = records / median(batch_times);

  // The former way, on a hundred records of the same kind.
  const archive old = make_archive(dir + "/old", old_way_records, sources, "");
  setenv("CDMG2CSV", single.c_str(), 1);
  const double old_seconds = run({"bash", CDMG2CSV_SOURCE_DIR "/bench/convert-records", old.folder,
                                  endings[0], endings[1], endings[2]},
                                 "/dev/null", "/dev/null");
  const double old_rate = old_way_records / old_seconds;

  // One worker, record after record, summaries included.
  const std::string requests = dir + "/requests";
  std::ofstream(requests, std::ios::binary) << worker_requests(a);
  const double worker_mib = memory_mib({batch, "--worker"}, requests, dir);

  // The whole batch over small records: memory must not grow with them.
  // The example's header and its first three data lines.
  const std::string example = read_file(sources[0]);
  std::size_t end = example.find("Format:");
  for (int line = 0; line < 4; ++line) end = example.find("\r\n", end) + 2;
  const std::string small = dir + "/small.txt";
  std::ofstream(small, std::ios::binary) << example.substr(0, end);
  const std::string smalls[3] = {small, small, small};
  double flat_mib[2];
  const int flat_records[2] = {1000, 10000};
  for (int i = 0; i < 2; ++i) {
    const archive s = make_archive(dir + "/flat" + std::to_string(i), flat_records[i], smalls, "");
    flat_mib[i] = memory_mib(batch_command(batch, jobs, s.folder), "/dev/null", dir);
  }

  std::printf("archive: %d example-sized records (%d failing), -j %d, %d rounds\n", records, a.bad,
              jobs, rounds);
  std::printf("batch      %8.3f s  %7.0f records/s\n", median(batch_times), batch_rate);
  std::printf("I/O floor  %8.3f s\n", median(floor_times));
  std::printf("ratio      %8.2f  (median of the rounds' ratios; target at most 2)\n",
              median(ratios));
  if (!against.empty())
    std::printf("against %s: %.3f s; this build / it %.3f (median of the rounds' ratios)\n",
                against_path.c_str(), median(against_times), median(against_ratios));
  std::printf(
      "convert-records, %d records: %.2f s, %.1f records/s: the batch is %.0f times as "
      "fast (target at least 50)\n",
      old_way_records, old_seconds, old_rate, batch_rate / old_rate);
  std::printf("peak memory of one worker over %zu records: %.2f MiB (target at most 2)\n",
              a.good.size(), worker_mib);
  std::printf(
      "peak memory of the batch (its largest process): %.2f MiB over %d records, "
      "%.2f MiB over %d\n",
      flat_mib[0], flat_records[0], flat_mib[1], flat_records[1]);
  fs::remove_all(dir);
  return 0;
} catch (const std::exception& e) {
  std::fprintf(stderr, "batch_bench: %s\n", e.what());
  return 1;
}
