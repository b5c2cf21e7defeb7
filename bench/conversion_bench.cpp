// Full-store conversion against the I/O floor, side by side in one run.
//
// Generates a record of three components of 4125 data records each (the
// whole store) in a temporary folder, checks the program's table against an
// independent reading of the same fields, then alternates timed runs of
//   (a) cdmg2csv converting the record, and
//   (b) the floor: cat reading the three components and head writing a file
//       of the table's size,
// and prints both medians, their ratio, the instruction count of one
// conversion under callgrind and the conversion's peak resident memory.
//
// Usage: cdmg2csv_bench [rounds [keep]]   ("keep" leaves the folder for profiling)
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

constexpr int records = 4125;
constexpr int rows = 8 * records - 8;
constexpr long table_bytes = 41L * rows;

std::string read_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// One 10-column field for `v`, mostly in the fixed form real records use,
// with some integers (implied decimals), E and D exponents and blanks.
std::string field(double v, std::mt19937& random) {
  char text[32];
  const auto form = random() % 100;
  if (form < 85)
    std::snprintf(text, sizeof text, "%10.4f", v);
  else if (form < 90)
    std::snprintf(text, sizeof text, "%10ld", std::lround(v * 1e4));
  else if (form < 95)
    std::snprintf(text, sizeof text, "%10.3E", v);
  else if (form < 98) {
    std::snprintf(text, sizeof text, "%10.3E", v);
    *std::strchr(text, 'E') = 'D';
  } else
    std::snprintf(text, sizeof text, "%10s", "");
  return text;
}

// Magnitudes spread from 1e-4 to 1e3, as in quiet and strong parts of a record.
double sample(std::mt19937& random) {
  const double magnitude = std::pow(10.0, std::uniform_real_distribution<>(-4, 3)(random));
  return random() % 2 ? magnitude : -magnitude;
}

std::string component(int seed) {
  std::mt19937 random(static_cast<unsigned>(seed));
  std::string text;
  for (int k = 1; k <= 39; ++k)
    text += (k == 6 ? "BENCH STATION" : "HEADER LINE " + std::to_string(k)) + "\r\n";
  for (int r = 0; r < records; ++r) {
    for (int j = 0; j < 8; ++j) text += field(sample(random), random);
    text += "\r\n";
  }
  return text;
}

// The table an independent reading gives: each field through strtod, then
// float, then "%.3f" with the sign dropped from a shown zero.
std::string reference_table(const std::vector<std::string>& files) {
  std::vector<std::vector<float>> values(3);
  for (int c = 0; c < 3; ++c) {
    std::istringstream in(files[static_cast<std::size_t>(c)]);
    std::string line;
    for (int k = 0; k < 39; ++k) std::getline(in, line);
    while (std::getline(in, line)) {
      for (int j = 0; j < 8; ++j) {
        std::string f = line.substr(static_cast<std::size_t>(10 * j), 10);
        std::replace(f.begin(), f.end(), 'D', 'E');
        const bool blank = f.find_first_not_of(' ') == std::string::npos;
        const bool integer = f.find_first_of(".E") == std::string::npos;
        const double d = blank ? 0 : std::strtod(f.c_str(), nullptr) / (integer ? 1e4 : 1);
        values[static_cast<std::size_t>(c)].push_back(static_cast<float>(d));
      }
    }
  }
  const auto fixed = [](float v, int width) {
    char text[64];
    std::snprintf(text, sizeof text, "%.3f", static_cast<double>(std::fabs(v)));
    std::string s = text;
    if (v < 0 && s.find_first_not_of("0.") != std::string::npos) s = "-" + s;
    return s.size() > static_cast<std::size_t>(width)
               ? std::string(static_cast<std::size_t>(width), '*')
               : std::string(static_cast<std::size_t>(width) - s.size(), ' ') + s;
  };
  std::string table;
  for (int k = 1; k <= rows; ++k) {
    const auto at = static_cast<std::size_t>(k - 1);
    table += fixed(static_cast<float>(k - 1) * 0.005f, 7) + "," + fixed(values[0][at], 10) + "," +
             fixed(values[1][at], 10) + "," + fixed(values[2][at], 10) + "\n";
  }
  return table;
}

struct run_stats {
  double seconds;
  long max_rss_kib;
};

// Runs one command with its standard streams from files; returns wall time.
run_stats run(const std::vector<std::string>& argv, const std::string& in, const std::string& out,
              const std::string& err = "/dev/null") {
  const auto start = std::chrono::steady_clock::now();
  const pid_t pid = fork();
  if (pid < 0) throw std::runtime_error("fork failed");
  if (pid == 0) {
    const int i = open(in.c_str(), O_RDONLY);
    const int o = open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0666);
    const int e = open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0666);
    dup2(i, 0);
    dup2(o, 1);
    dup2(e, 2);
    std::vector<char*> args;
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    execvp(args[0], args.data());
    _exit(127);
  }
  int status = 0;
  rusage usage{};
  wait4(pid, &status, 0, &usage);
  const double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
    throw std::runtime_error("failed: " + argv[0]);
  return {seconds, usage.ru_maxrss};
}

double median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

}  // namespace

int main(int argc, char** argv) try {
  const int rounds = argc > 1 ? std::atoi(argv[1]) : 41;
  std::string dir = (std::filesystem::temp_directory_path() / "cdmg2csv-bench-XXXXXX").string();
  if (mkdtemp(dir.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
  const std::string program = CDMG2CSV_BINARY;
  std::vector<std::string> files;
  const char* names[] = {"x.txt", "y.txt", "z.txt"};
  for (int c = 0; c < 3; ++c) {
    files.push_back(component(c + 1));
    std::ofstream(dir + "/" + names[c], std::ios::binary) << files.back();
  }
  const std::string answers = dir + "/answers";
  std::ofstream(answers) << dir << "/x.txt\n"
                         << dir << "/y.txt\n"
                         << dir << "/z.txt\n"
                         << dir << "/table.csv\n";

  const run_stats first = run({program}, answers, "/dev/null");
  if (read_file(dir + "/table.csv") != reference_table(files))
    throw std::runtime_error("the table differs from the independent reading");

  const std::vector<std::string> read_floor = {"cat", dir + "/x.txt", dir + "/y.txt",
                                               dir + "/z.txt"};
  const std::vector<std::string> write_floor = {"head", "-c", std::to_string(table_bytes),
                                                "/dev/zero"};
  std::vector<double> conversion, floor;
  long max_rss = first.max_rss_kib;
  for (int k = 0; k < rounds; ++k) {
    const run_stats c = run({program}, answers, "/dev/null");
    conversion.push_back(c.seconds);
    max_rss = std::max(max_rss, c.max_rss_kib);
    floor.push_back(run(read_floor, "/dev/null", "/dev/null").seconds +
                    run(write_floor, "/dev/null", dir + "/floor.csv").seconds);
  }

  run({"valgrind", "--tool=callgrind", "--callgrind-out-file=/dev/null", program}, answers,
      "/dev/null", dir + "/callgrind.txt");
  const std::string report = read_file(dir + "/callgrind.txt");
  const auto at = report.find("Collected : ");
  const long long instructions =
      at == std::string::npos ? -1 : std::atoll(report.c_str() + at + 12);

  const double conversion_ms = median(conversion) * 1e3, floor_ms = median(floor) * 1e3;
  std::printf("full-store record: 3 x %d data records, table of %d rows (%ld bytes); %d rounds\n",
              records, rows, table_bytes, rounds);
  std::printf("conversion median   %8.2f ms\n", conversion_ms);
  std::printf(
      "I/O floor median    %8.2f ms   (cat of the inputs + head writing the table's size)\n",
      floor_ms);
  std::printf("ratio               %8.2f\n", conversion_ms / floor_ms);
  std::printf("instructions        %8.2f million (callgrind, one conversion)\n",
              static_cast<double>(instructions) / 1e6);
  std::printf("peak resident       %8.2f MiB\n", static_cast<double>(max_rss) / 1024);
  if (argc > 2 && std::string(argv[2]) == "keep")
    std::printf("record kept in %s\n", dir.c_str());
  else
    std::filesystem::remove_all(dir);
  return 0;
} catch (const std::exception& e) {
  std::fprintf(stderr, "cdmg2csv_bench: %s\n", e.what());
  return 1;
}
