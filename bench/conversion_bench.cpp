// Full-store conversion against its I/O floor, side by side in one run, for
// three mixes of field forms.
//
// For each mix it generates a record of three components of 4125 data
// records each (the whole store) in a temporary folder, checks the program's
// table against the values the generator wrote (read by strtod and printed by
// "%.3f", sharing no code with the program), then alternates timed runs of
//   (a) cdmg2csv converting the record, and
//   (b) io_floor: one static process reading the three components with the
//       program's buffer size and writing a file of the table's size,
// and prints both medians, the median of the rounds' ratios, the
// instructions of one conversion (callgrind), also on the portable kernels
// that a processor without AVX2 runs, and the peak resident memory of
// each. Given another build of the program, it times that too in the same
// rounds, and prints the median of the rounds' ratios of this build to it.
//
// Usage: cdmg2csv_bench [rounds] [keep] [--against=PROGRAM]
//   keep       leaves the records for profiling
//   --against  another build to compare with, on the same records
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

#include "bench_support.h"

namespace {

using namespace cdmg2csv::bench;

constexpr int records = 4125;
constexpr int fields = 8;
constexpr int rows = fields * records - fields;
constexpr long table_bytes = 41L * rows;

std::string format(const char* f, double v) {
  char text[64];
  std::snprintf(text, sizeof text, f, v);
  return text;
}

// One field as written, and the decimal it stands for in a form strtod reads.
struct field {
  std::string text;
  std::string decimal;
};

// Magnitudes spread from 1e-4 to 1e3, as in quiet and strong parts of a record.
double sample(std::mt19937& random) {
  const double magnitude = std::pow(10.0, std::uniform_real_distribution<>(-4, 3)(random));
  return random() % 2 ? magnitude : -magnitude;
}

field fixed(double v) {
  const std::string text = format("%10.4f", v);
  return {text, text};
}

// Right-aligned digits with four implied decimals: "    -12345" is -1.2345.
field implied(double v) {
  const long digits = std::lround(v * 1e4);
  return {format("%10.0f", static_cast<double>(digits)), std::to_string(digits) + "e-4"};
}

field exponent(double v) {
  const std::string text = format("%10.3E", v);
  return {text, text};
}

field fixed_nine_and_blank(double v) {
  const std::string text = format("%9.4f", v);
  return {text + " ", text};
}

field d_exponent(double v) {
  field f = exponent(v);
  std::replace(f.text.begin(), f.text.end(), 'E', 'D');
  return f;
}

// "-1.234E-03" without its letter: " -1.234-03".
field bare_sign_exponent(double v) {
  field f = exponent(v);
  f.text.erase(f.text.find('E'), 1);
  f.text.insert(0, " ");
  return f;
}

field blank(double) {
  return {std::string(10, ' '), "0"};
}

// A short field ended by a comma: the next field starts right after it.
field with_comma(double v) {
  const std::string text = format("%.3f", v);
  return {text + ",", text};
}

using form = field (*)(double);

struct mix {
  const char* name;
  const char* description;
  // Chooses the form of each field from a number from 0 to 99.
  std::function<form(unsigned)> choose;
  int short_line_percent;  // lines that end after fewer than eight fields
};

const std::vector<mix> mixes = {
    {"fixed", "all %10.4f", [](unsigned) { return fixed; }, 0},
    {"mixed", "a quarter each of %10.4f, implied decimals, %10.3E, and %9.4f then a blank",
     [](unsigned r) {
       const form forms[] = {fixed, implied, exponent, fixed_nine_and_blank};
       return forms[r % 4];
     },
     0},
    {"worn",
     "%10.4f with 3% each of blank fields, D exponents, bare-sign exponents, comma-ended fields; "
     "3% "
     "short lines",
     [](unsigned r) {
       return r < 3    ? blank
              : r < 6  ? d_exponent
              : r < 9  ? bare_sign_exponent
              : r < 12 ? with_comma
                       : fixed;
     },
     3},
};

// A component's text and the decimal of every store position it fills.
struct component {
  std::string text;
  std::vector<std::string> decimals;
};

component make_component(const mix& m, unsigned seed) {
  std::mt19937 random(seed);
  component c;
  for (int k = 1; k <= 39; ++k)
    c.text += (k == 6 ? "BENCH STATION" : "HEADER LINE " + std::to_string(k)) + "\r\n";
  for (int r = 0; r < records; ++r) {
    const int count = static_cast<int>(random() % 100) < m.short_line_percent
                          ? 1 + static_cast<int>(random() % 7)
                          : fields;
    for (int j = 0; j < fields; ++j) {
      if (j >= count) {
        c.decimals.push_back("0");
        continue;
      }
      const field f = m.choose(static_cast<unsigned>(random() % 100))(sample(random));
      c.text += f.text;
      c.decimals.push_back(f.decimal);
    }
    c.text += "\r\n";
  }
  return c;
}

// The table the generated decimals make: each through strtod, then float,
// then "%.3f" with the sign dropped from a shown zero.
std::string reference_table(const std::vector<component>& components) {
  const auto value = [&](std::size_t c, int k) {
    const std::string& decimal = components[c].decimals[static_cast<std::size_t>(k)];
    return static_cast<float>(std::strtod(decimal.c_str(), nullptr));
  };
  const auto fixed_field = [](float v, int width) {
    std::string s = format("%.3f", std::fabs(static_cast<double>(v)));
    if (v < 0 && s.find_first_not_of("0.") != std::string::npos) s = "-" + s;
    return s.size() > static_cast<std::size_t>(width)
               ? std::string(static_cast<std::size_t>(width), '*')
               : std::string(static_cast<std::size_t>(width) - s.size(), ' ') + s;
  };
  std::string table;
  for (int k = 0; k < rows; ++k)
    table += fixed_field(static_cast<float>(k) * 0.005f, 7) + "," + fixed_field(value(0, k), 10) +
             "," + fixed_field(value(1, k), 10) + "," + fixed_field(value(2, k), 10) + "\n";
  return table;
}

// "5.39 M", or "skipped" for a count not made.
std::string millions(double n) {
  return n < 0 ? "skipped" : format("%.2f M", n / 1e6);
}

struct mix_result {
  double conversion_ms, floor_ms, ratio;
  double to_other;  // median ratio of the conversion to the other build's
  double instructions, floor_instructions;
  double portable_instructions;  // the program on the portable kernels
  double memory_mib, floor_memory_mib;
};

// Whether valgrind is there to count instructions; without it the bench
// still times.
bool have_valgrind() {
  static const bool found = std::system("valgrind --version >/dev/null 2>&1") == 0;
  return found;
}

// The instructions of one run, by callgrind; -1 without valgrind.
double instructions(const std::vector<std::string>& command, const std::string& in,
                    const std::string& dir) {
  if (!have_valgrind()) return -1;
  std::vector<std::string> argv = {"valgrind", "--tool=callgrind",
                                   "--callgrind-out-file=/dev/null"};
  argv.insert(argv.end(), command.begin(), command.end());
  run(argv, in, "/dev/null", dir + "/callgrind.txt");
  const std::string report = read_file(dir + "/callgrind.txt");
  const auto at = report.find("Collected : ");
  return at == std::string::npos ? -1 : std::atof(report.c_str() + at + 12);
}

// The programs timed, run from copies made alike in the bench's folder.
struct programs {
  std::string conversion, floor, other;  // other: empty, or another build
  std::string portable;                  // the program on the portable kernels
};

mix_result measure(const mix& m, int rounds, const std::string& dir, const programs& p) {
  std::vector<component> components;
  const char* names[] = {"x.txt", "y.txt", "z.txt"};
  for (unsigned c = 0; c < 3; ++c) {
    components.push_back(make_component(m, c + 1));
    std::ofstream(dir + "/" + names[c], std::ios::binary) << components.back().text;
  }
  const std::string answers = dir + "/answers";
  std::ofstream(answers) << dir << "/x.txt\n"
                         << dir << "/y.txt\n"
                         << dir << "/z.txt\n"
                         << dir << "/table.csv\n";
  const std::vector<std::string> conversion = {p.conversion};
  const std::vector<std::string> floor = {
      p.floor,        dir + "/x.txt",     dir + "/y.txt",
      dir + "/z.txt", dir + "/floor.csv", std::to_string(table_bytes)};

  run(conversion, answers, "/dev/null");
  if (read_file(dir + "/table.csv") != reference_table(components))
    throw std::runtime_error(std::string(m.name) + ": the table differs from the generated values");
  components.clear();

  // Each round times them back to back, each first in turn, so that the
  // ratios of a round compare runs made under the same load.
  std::vector<std::function<double()>> runs = {
      [&] { return run(conversion, answers, "/dev/null"); },
      [&] { return run(floor, "/dev/null", "/dev/null"); }};
  if (!p.other.empty()) runs.push_back([&] { return run({p.other}, answers, "/dev/null"); });
  std::vector<double> conversion_times, floor_times, ratios, to_other;
  for (int k = 0; k < rounds; ++k) {
    std::vector<double> t(runs.size());
    for (std::size_t i = 0; i < runs.size(); ++i) {
      const std::size_t at = (i + static_cast<std::size_t>(k)) % runs.size();
      t[at] = runs[at]();
    }
    conversion_times.push_back(t[0]);
    floor_times.push_back(t[1]);
    ratios.push_back(t[0] / t[1]);
    if (!p.other.empty()) to_other.push_back(t[0] / t[2]);
  }
  return {median(conversion_times) * 1e3,
          median(floor_times) * 1e3,
          median(ratios),
          p.other.empty() ? 0 : median(to_other),
          instructions(conversion, answers, dir),
          instructions(floor, "/dev/null", dir),
          instructions({p.portable}, answers, dir),
          memory_mib(conversion, answers, dir),
          memory_mib(floor, "/dev/null", dir)};
}

}  // namespace

int main(int argc, char** argv) try {
  int rounds = 41;
  bool keep = false;
  std::string other;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "keep")
      keep = true;
    else if (arg.rfind("--against=", 0) == 0)
      other = std::filesystem::absolute(arg.substr(10)).string();
    else
      rounds = std::atoi(arg.c_str());
  }
  if (rounds < 1) throw std::runtime_error("rounds must be a positive number");
  const std::string dir = scratch_folder("cdmg2csv-bench");
  programs p{copy_program(CDMG2CSV_BINARY, dir, "cdmg2csv"),
             copy_program(CDMG2CSV_IO_FLOOR, dir, "io_floor"), "",
             copy_program(CDMG2CSV_PORTABLE_BINARY, dir, "portable_cdmg2csv")};
  if (!other.empty()) p.other = copy_program(other, dir, "other-cdmg2csv");
  std::printf("full-store record: 3 x %d data records, table of %d rows (%ld bytes); %d rounds\n",
              records, rows, table_bytes, rounds);
  std::printf("%-6s %12s %10s %7s %14s %14s %14s %12s\n", "mix", "conversion", "floor", "ratio",
              "instructions", "(floor)", "(portable)", "peak memory");
  for (const mix& m : mixes) {
    // A folder of its own for each mix, so that "keep" leaves all three.
    const std::string mix_dir = dir + "/" + m.name;
    std::filesystem::create_directory(mix_dir);
    const mix_result r = measure(m, rounds, mix_dir, p);
    std::printf("%-6s %9.2f ms %7.2f ms %7.2f %14s %14s %14s %8.2f MiB (floor %.2f MiB)\n", m.name,
                r.conversion_ms, r.floor_ms, r.ratio, millions(r.instructions).c_str(),
                millions(r.floor_instructions).c_str(), millions(r.portable_instructions).c_str(),
                r.memory_mib, r.floor_memory_mib);
    if (!other.empty())
      std::printf("       %.3f times the time of %s\n", r.to_other, other.c_str());
  }
  for (const mix& m : mixes) std::printf("  %-6s %s\n", m.name, m.description);
  if (!have_valgrind())
    std::printf("instructions not counted: valgrind is not installed (apt-get install valgrind)\n");
  if (keep)
    std::printf("records kept in %s/{fixed,mixed,worn}\n", dir.c_str());
  else
    std::filesystem::remove_all(dir);
  return 0;
} catch (const std::exception& e) {
  std::fprintf(stderr, "cdmg2csv_bench: %s\n", e.what());
  return 1;
}
