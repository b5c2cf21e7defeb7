// Volume conversion against its I/O floor and against the numpy route,
// side by side in one run.
//
// Makes a corpus of copies of the four real volumes of tests/data/volumes
// (hard links, under many folders), checks what cdmg2csv-volumes makes of
// it (every volume ok, every output of each copy byte-identical to the
// first copy's, and values of the tables equal, as text, to the volumes'
// fields), then alternates timed runs of
//   (a) cdmg2csv-volumes -j P over the corpus, P the number of processors;
//   (b) the I/O floor: P processes at once (volumes_io_floor), each reading
//       its share of the volumes whole and writing, under the program's
//       temporary names and then renamed, files of exactly the bytes the
//       program writes;
//   (c) the numpy route (bench/volumes_numpy.py): np.genfromtxt per block,
//       np.savetxt per table, serially in one process, over a smaller
//       corpus of the same volumes (its tables checked for the program's
//       rows and columns); its time is compared per volume;
//   (d) cdmg2csv-volumes -j P over the same copies as zips, one deflated zip
//       a copy, as the archive hands out a station (its outputs checked
//       byte-identical to the unzipped ones'): a zip's cost over its
//       volumes';
// and prints the medians and the medians of the rounds' ratios. Then it
// measures (e) the peak resident memory of one worker converting every volume
// of a corpus, and of the whole program's largest process, over corpora of
// 50 and 400 copies.
//
// To weigh a change, give it another build of the program as well,
// --against=path/to/cdmg2csv-volumes: it is timed in the same rounds over
// the same corpus, after the same check, and the median of the rounds'
// ratios of this build's time to it is printed.
//
// --family=cosmos times three real COSMOS files (tests/data/formats)
// instead of the state programme's four volumes; --family=others the SMC,
// PEER and V3 spectra files there.
//
// Usage: volumes_bench [--family=csmip|cosmos|others] [--against=PROGRAM] [copies] [rounds]
//                      [numpy copies]
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <span>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "bench_support.h"
#include "volumes/volume_protocol.h"

namespace {

using namespace cdmg2csv::bench;
namespace fs = std::filesystem;

constexpr int copies_per_folder = 10;
constexpr int memory_copies[2] = {50, 400};

struct corpus {
  std::string folder;
  std::vector<std::string> names;   // the volumes of a copy
  std::vector<std::string> copies;  // the folders of the copies, in order
  std::size_t volumes() const { return copies.size() * names.size(); }
};

// `count` copies of the volumes `names` in `sources`, linked under `folder`.
corpus make_corpus(const std::string& folder, int count, const std::string& sources,
                   const std::vector<std::string>& names) {
  corpus c{folder, names, {}};
  for (int k = 0; k < count; ++k) {
    char place[64];
    std::snprintf(place, sizeof place, "/g%03d/c%03d", k / copies_per_folder,
                  k % copies_per_folder);
    const std::string copy = folder + place;
    fs::create_directories(copy);
    for (const std::string& name : names)
      fs::create_hard_link(sources + "/" + name, copy + "/" + name);
    c.copies.push_back(copy);
  }
  return c;
}

// The copies of `c` again, each a deflated zip of its four volumes beside
// where its folder goes (the folder its outputs are written to): the same
// zip, made once by Python's zipfile and linked.
corpus make_zip_corpus(const corpus& c, const std::string& folder, const std::string& sources) {
  const std::string one = folder + "/one.zip";
  fs::create_directories(folder);
  std::string script =
      "import sys, zipfile\n"
      "with zipfile.ZipFile(sys.argv[1], 'w', zipfile.ZIP_DEFLATED) as z:\n"
      "    for name in sys.argv[3:]: z.write(sys.argv[2] + '/' + name, name)\n";
  std::vector<std::string> argv = {"/usr/bin/python3", "-c", script, one, sources};
  for (const std::string& name : c.names) argv.push_back(name);
  run(argv, "/dev/null", "/dev/null");
  corpus z{folder + "/zips", c.names, {}};
  for (const std::string& copy : c.copies) {
    const std::string place = z.folder + copy.substr(c.folder.size());
    fs::create_directories(fs::path(place).parent_path());
    fs::create_hard_link(one, place + ".zip");
    z.copies.push_back(place);
  }
  return z;
}

std::vector<std::string> volumes_command(const std::string& program, int jobs,
                                         const std::string& folder) {
  return {program, "-j", std::to_string(jobs), folder};
}

// The outputs of a volume in a folder, by name: its tables and sidecar.
std::vector<std::string> outputs_of(const std::string& folder, const std::string& volume) {
  std::vector<std::string> names;
  for (const fs::directory_entry& e : fs::directory_iterator(folder)) {
    const std::string name = e.path().filename().string();
    if ((name.starts_with(volume + ".chan") && name.ends_with(".csv") &&
         !name.ends_with(".numpy.csv")) ||
        name == volume + ".json")
      names.push_back(name);
  }
  std::sort(names.begin(), names.end());
  return names;
}

// Rows of tables as they must be, each value the volume's field as written
// with a leading zero added (the line of the volume it is read from given).
struct table_row_case {
  const char* table;
  std::size_t row;  // 0 the header row
  const char* text;
};
const table_row_case csmip_rows[] = {
    {"CE89146.V1.chan1.csv", 0, "time_s,acceleration_g"},
    {"CE89146.V1.chan1.csv", 1, "0.000,0.000010"},        // line 29, field 1
    {"CE89146.V1.chan1.csv", 9, "0.040,-0.000007"},       // line 30, field 1
    {"CE89146.V1.chan1.csv", 13200, "65.995,-0.000093"},  // line 1678, field 8
    {"CE89146.V2.chan1.csv", 0, "time_s,acceleration_cm_s2,velocity_cm_s,displacement_cm"},
    // lines 47, 1548 and 3049, field 1
    {"CE89146.V2.chan1.csv", 1, "0.000,-0.000010,-0.0000192,-0.0000117"},
    // lines 47, 455 and 863, field 2
    {"ce36456p_CE36456.V2.chan1.csv", 2, "0.02,-0.787,-0.091,-0.112"},
    {"NEWPORT.RAW.chan1.csv", 1, "0.000,0.016"},       // line 28, fields 1 and 2
    {"NEWPORT.RAW.chan1.csv", 12080, "59.998,0.017"},  // line 2443, fields 9 and 10
};
const table_row_case cosmos_rows[] = {
    {"CE23837.V1C.chan1.csv", 0, "time_s,acceleration_g"},
    {"CE23837.V1C.chan1.csv", 1, "0.000,-0.000023"},  // line 46, field 1
    {"NP1795-n.305.v0c.chan3.csv", 0, "time_s,acceleration_counts"},
    {"NP1795-n.305.v0c.chan3.csv", 20000, "99.995,-2378646"},  // line 6155, field 10
    {"us1000hyfh_akbmrp_AKBMR--n.1000hyfh.BNZ.--.acc.V2c.chan1.csv", 42000,
     "209.995,2.412614e-04"},  // line 42053
};

const table_row_case other_rows[] = {
    {"0111a.smc.chan1.csv", 1, "0.000,1.5057E+0"},                        // line 39, field 1
    {"np01002r_4225a_u.smc.chan1.csv", 1, "0.0000E+0,-3.8075E-2"},        // line 41, fields 1, 2
    {"RSN763_LOMAP_GIL067.AT2.chan1.csv", 7999, "39.990,0.3362115E-03"},  // line 1604
    {"CE89146.V3.chan1.csv", 1,
     "0.040,0.000E+00,0.131E-02,0.566E-01,0.838E-01,0.206E+00,0.306E+02,0.306E+02,0.306E+02"},
};

// The volumes of a family the bench times, in tests/data/FOLDER, and rows
// their tables must hold.
struct family_corpus {
  const char* name;
  const char* folder;
  std::vector<std::string> volumes;
  std::span<const table_row_case> rows;
};
const family_corpus families[] = {
    {"csmip",
     "volumes",
     {"CE89146.V1", "CE89146.V2", "NEWPORT.RAW", "ce36456p_CE36456.V2"},
     csmip_rows},
    {"cosmos",
     "formats",
     {"CE23837.V1C", "NP1795-n.305.v0c", "us1000hyfh_akbmrp_AKBMR--n.1000hyfh.BNZ.--.acc.V2c"},
     cosmos_rows},
    {"others",
     "formats",
     {"0111a.smc", "np01002r_4225a_u.smc", "RSN763_LOMAP_GIL067.AT2", "CE89146.V3"},
     other_rows},
};

std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> lines;
  for (std::size_t at = 0; at < text.size();) {
    const std::size_t end = text.find('\n', at);
    lines.push_back(text.substr(at, end - at));
    at = end == std::string::npos ? text.size() : end + 1;
  }
  return lines;
}

// What the program wrote for the first copy: every output's path and
// bytes, after checking the listing, the values, and that every other copy
// has the same outputs byte for byte.
struct reference_output {
  std::string name;
  std::string path;
  std::string bytes;
};
std::vector<std::vector<reference_output>> check(const corpus& c, const std::string& listing,
                                                 std::span<const table_row_case> rows) {
  const std::vector<std::string> listed = lines_of(read_file(listing));
  if (listed.size() != c.volumes() ||
      !std::all_of(listed.begin(), listed.end(),
                   [](const std::string& l) { return l.starts_with("ok  "); }))
    throw std::runtime_error("the program listed other than every volume ok:\n" +
                             read_file(listing));
  std::vector<std::vector<reference_output>> reference;
  for (const std::string& volume : c.names) {
    std::vector<reference_output> outputs;
    for (const std::string& name : outputs_of(c.copies[0], volume))
      outputs.push_back({name, c.copies[0] + "/" + name, read_file(c.copies[0] + "/" + name)});
    if (outputs.size() < 2) throw std::runtime_error(volume + ": no table and sidecar");
    for (const std::string& copy : c.copies) {
      if (outputs_of(copy, volume).size() != outputs.size())
        throw std::runtime_error(copy + "/" + volume + ": other outputs than the first copy's");
      for (const reference_output& o : outputs)
        if (read_file(copy + "/" + o.name) != o.bytes)
          throw std::runtime_error(copy + "/" + o.name + " differs from the first copy's");
    }
    reference.push_back(std::move(outputs));
  }
  for (const table_row_case& r : rows) {
    const std::vector<std::string> rows = lines_of(read_file(c.copies[0] + "/" + r.table));
    if (r.row >= rows.size() || rows[r.row] != r.text)
      throw std::runtime_error(std::string(r.table) + " row " + std::to_string(r.row) + " is \"" +
                               (r.row < rows.size() ? rows[r.row] : "") + "\", not \"" + r.text +
                               "\"");
  }
  return reference;
}

// The floor's list: each volume, then each output's path and its
// reference's.
void write_floor_list(const corpus& c, const std::vector<std::vector<reference_output>>& reference,
                      const std::string& list) {
  std::ofstream out(list);
  for (const std::string& copy : c.copies)
    for (std::size_t v = 0; v < c.names.size(); ++v) {
      out << copy << '/' << c.names[v];
      for (const reference_output& o : reference[v])
        out << '\t' << copy << '/' << o.name << '\t' << o.path;
      out << '\n';
    }
}

double run_floor(const std::string& floor, const std::string& list, int jobs) {
  const auto t0 = std::chrono::steady_clock::now();
  std::vector<int> pids;
  for (int k = 0; k < jobs; ++k)
    pids.push_back(
        start({floor, list, std::to_string(k), std::to_string(jobs)}, "/dev/null", "/dev/null"));
  for (const int pid : pids) finish(pid, floor);
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

std::vector<std::string> numpy_command(const corpus& c) {
  std::vector<std::string> argv = {CDMG2CSV_NUMPY_PYTHON,
                                   CDMG2CSV_SOURCE_DIR "/bench/volumes_numpy.py"};
  for (const std::string& copy : c.copies)
    for (const std::string& name : c.names) argv.push_back(copy + "/" + name);
  return argv;
}

std::size_t count_of(const std::string& line, char c) {
  return static_cast<std::size_t>(std::count(line.begin(), line.end(), c));
}

// The numpy route's tables: as many, with as many rows and columns, as the
// program's.
void check_numpy(const corpus& c, const std::vector<std::vector<reference_output>>& reference) {
  for (const std::string& copy : c.copies)
    for (const std::vector<reference_output>& outputs : reference)
      for (const reference_output& o : outputs) {
        if (!o.name.ends_with(".csv")) continue;
        const std::string table = copy + "/" + o.name.substr(0, o.name.size() - 4) + ".numpy.csv";
        const std::vector<std::string> theirs = lines_of(read_file(table));
        const std::vector<std::string> ours = lines_of(o.bytes);
        bool same = theirs.size() == ours.size();
        for (std::size_t k = 0; same && k < ours.size(); ++k)
          same = count_of(theirs[k], ',') == count_of(ours[k], ',');
        if (!same) throw std::runtime_error(table + ": other rows or columns than " + o.name);
      }
}

// Requests for one worker: every volume of the corpus.
std::string worker_requests(const corpus& c) {
  std::string text;
  for (const std::string& copy : c.copies)
    for (const std::string& name : c.names)
      text += cdmg2csv::volumes::request_text({false, copy + "/" + name, {}});
  return text;
}

}  // namespace

int main(int argc, char** argv) try {
  std::vector<std::string> words(argv + 1, argv + argc);
  std::string against_path;
  const family_corpus* family = &families[0];
  while (!words.empty() && words[0].starts_with("--")) {
    if (words[0].starts_with("--against=")) {
      against_path = words[0].substr(std::string("--against=").size());
    } else if (words[0].starts_with("--family=")) {
      const std::string name = words[0].substr(std::string("--family=").size());
      family = nullptr;
      for (const family_corpus& f : families)
        if (name == f.name) family = &f;
      if (family == nullptr) throw std::runtime_error("no family " + name);
    } else {
      break;
    }
    words.erase(words.begin());
  }
  const auto word = [&words](std::size_t k, int otherwise) {
    return k < words.size() ? std::atoi(words[k].c_str()) : otherwise;
  };
  const int copies = word(0, 200);
  const int rounds = word(1, 7);
  const int numpy_copies = word(2, 5);
  if (copies < 1 || rounds < 1 || numpy_copies < 1)
    throw std::runtime_error(
        "usage: volumes_bench [--family=csmip|cosmos|others] [--against=PROGRAM] [copies] [rounds] "
        "[numpy copies]");
  const int jobs = std::max(1, static_cast<int>(std::thread::hardware_concurrency()));
  const std::string dir = scratch_folder("cdmg2csv-volumes-bench");
  const std::string program = copy_program(CDMG2CSV_VOLUMES_BINARY, dir, "cdmg2csv-volumes");
  const std::string floor = copy_program(CDMG2CSV_VOLUMES_IO_FLOOR, dir, "volumes_io_floor");
  const std::string against =
      against_path.empty() ? "" : copy_program(against_path, dir, "against-volumes");
  const std::string sources = dir + "/sources";
  fs::create_directories(sources);
  for (const std::string& name : family->volumes)
    fs::copy_file(std::string(CDMG2CSV_SOURCE_DIR "/tests/data/") + family->folder + "/" + name,
                  sources + "/" + name);

  const corpus c = make_corpus(dir + "/corpus", copies, sources, family->volumes);
  const std::string listing = dir + "/listing";
  run(volumes_command(program, jobs, c.folder), "/dev/null", listing);
  const auto reference = check(c, listing, family->rows);
  const std::string list = dir + "/floor-list";
  write_floor_list(c, reference, list);
  // The floor once, before timing: it must leave the same bytes; and so
  // must the build weighed against, if any.
  run_floor(floor, list, jobs);
  (void)check(c, listing, family->rows);
  if (!against.empty()) {
    run(volumes_command(against, jobs, c.folder), "/dev/null", listing);
    (void)check(c, listing, family->rows);
  }

  const corpus zips = make_zip_corpus(c, dir + "/zipped", sources);
  run(volumes_command(program, jobs, zips.folder), "/dev/null", listing);
  const auto zip_reference = check(zips, listing, family->rows);
  for (std::size_t v = 0; v < reference.size(); ++v)
    for (std::size_t o = 0; o < reference[v].size(); ++o)
      if (zip_reference[v][o].bytes != reference[v][o].bytes)
        throw std::runtime_error(zip_reference[v][o].path + " differs from the unzipped volume's");

  const corpus numpy = make_corpus(dir + "/numpy", numpy_copies, sources, family->volumes);
  run(numpy_command(numpy), "/dev/null", "/dev/null");
  check_numpy(numpy, reference);

  // Each round runs them all, in an order that turns from round to round.
  const int variants = against.empty() ? 4 : 5;
  std::vector<double> times[5], floor_ratios, numpy_ratios, against_ratios, zip_ratios;
  for (int k = 0; k < rounds; ++k) {
    double t[5];
    for (int i = 0; i < variants; ++i) {
      const int at = (i + k) % variants;
      if (at == 0)
        t[0] = run(volumes_command(program, jobs, c.folder), "/dev/null", "/dev/null");
      else if (at == 1)
        t[1] = run_floor(floor, list, jobs);
      else if (at == 2)
        t[2] = run(numpy_command(numpy), "/dev/null", "/dev/null");
      else if (at == 3)
        t[3] = run(volumes_command(program, jobs, zips.folder), "/dev/null", "/dev/null");
      else
        t[4] = run(volumes_command(against, jobs, c.folder), "/dev/null", "/dev/null");
    }
    for (int i = 0; i < variants; ++i) times[i].push_back(t[i]);
    floor_ratios.push_back(t[0] / t[1]);
    zip_ratios.push_back(t[3] / t[0]);
    if (!against.empty()) against_ratios.push_back(t[0] / t[4]);
    numpy_ratios.push_back((t[2] / static_cast<double>(numpy.volumes())) /
                           (t[0] / static_cast<double>(c.volumes())));
  }
  (void)check(c, listing, family->rows);

  // Memory: one worker over every volume of a corpus, and the program's
  // largest process, over corpora of two sizes; and a worker given no
  // volume, what the program takes before any.
  const std::string no_requests = dir + "/no-requests";
  std::ofstream(no_requests).close();
  const double idle_mib = memory_mib({program, "--worker"}, no_requests, dir);
  double worker_mib[2], program_mib[2];
  for (int i = 0; i < 2; ++i) {
    const corpus m = make_corpus(dir + "/memory" + std::to_string(i), memory_copies[i], sources,
                                 family->volumes);
    const std::string requests = dir + "/requests";
    std::ofstream(requests, std::ios::binary) << worker_requests(m);
    worker_mib[i] = memory_mib({program, "--worker"}, requests, dir);
    program_mib[i] = memory_mib(volumes_command(program, jobs, m.folder), "/dev/null", dir);
    fs::remove_all(m.folder);
  }

  const double a = median(times[0]);
  const double per_volume_ms = 1000 * a / static_cast<double>(c.volumes());
  const double numpy_ms = 1000 * median(times[2]) / static_cast<double>(numpy.volumes());
  std::printf("corpus: %d copies of the %zu %s volumes (%zu volumes), -j %d, %d rounds\n", copies,
              c.names.size(), family->name, c.volumes(), jobs, rounds);
  std::printf("(a) cdmg2csv-volumes  %8.3f s  %7.3f ms a volume\n", a, per_volume_ms);
  std::printf("(b) I/O floor         %8.3f s\n", median(times[1]));
  std::printf("    a / b             %8.2f  (median of the rounds' ratios; target at most 2)\n",
              median(floor_ratios));
  std::printf("(c) numpy, serial, %zu volumes: %.3f s, %.1f ms a volume\n", numpy.volumes(),
              median(times[2]), numpy_ms);
  std::printf("    c / a per volume  %8.0f  (median of the rounds' ratios; target at least 30)\n",
              median(numpy_ratios));
  std::printf("(d) the same as zips   %8.3f s\n", median(times[3]));
  std::printf("    d / a             %8.2f  (median of the rounds' ratios; target at most 1.3)\n",
              median(zip_ratios));
  if (!against.empty())
    std::printf("    against %s: %.3f s; this build / it %.3f (median of the rounds' ratios)\n",
                against_path.c_str(), median(times[4]), median(against_ratios));
  std::printf("(e) peak memory of a worker given no volume: %.2f MiB\n", idle_mib);
  for (int i = 0; i < 2; ++i)
    std::printf(
        "(e) peak memory, %d copies (%d volumes): one worker %.2f MiB, the program's largest "
        "process %.2f MiB\n",
        memory_copies[i], memory_copies[i] * static_cast<int>(c.names.size()), worker_mib[i],
        program_mib[i]);
  fs::remove_all(dir);
  return 0;
} catch (const std::exception& e) {
  std::fprintf(stderr, "volumes_bench: %s\n", e.what());
  return 1;
}
