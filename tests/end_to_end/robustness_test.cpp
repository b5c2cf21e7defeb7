// Inputs that must not hurt: huge lines, pipes, stray bytes. Each ends the
// way any other record would, in bounded memory.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <csignal>
#include <thread>

#include "end_to_end/program.h"
#include "end_to_end/record_files.h"

namespace cdmg2csv::testing {
namespace {

#ifndef CDMG2CSV_WINDOWS
// FIFOs, memory and a shell's process substitution: Linux only.
constexpr long huge_bytes = 300L * 1024 * 1024;
// Far below the size of the input: memory does not grow with a line.
constexpr long memory_bound_kib = 64 * 1024;

// Writes `head`, then `fill` repeated up to huge_bytes, into a FIFO; the
// program reads it as a stream, never as a file it could map or seek.
std::thread feed_fifo(const std::string& path, std::string head, std::string fill) {
  mkfifo(path.c_str(), 0666);
  return std::thread([path, head = std::move(head), fill = std::move(fill)] {
    signal(SIGPIPE, SIG_IGN);
    const int fd = open(path.c_str(), O_WRONLY);
    if (fd < 0) return;
    std::string chunk;
    while (chunk.size() < 1 << 20) chunk += fill;
    bool ok = write(fd, head.data(), head.size()) == static_cast<ssize_t>(head.size());
    for (long sent = 0; ok && sent < huge_bytes; sent += static_cast<long>(chunk.size()))
      ok = write(fd, chunk.data(), chunk.size()) == static_cast<ssize_t>(chunk.size());
    close(fd);
  });
}

TEST(LinuxOnlyRobustness, HeaderLineOfHundredsOfMegabytes) {
  scratch_dir dir;
  std::thread writer = feed_fifo(dir / "x.fifo", "", "HEADER WITHOUT END ");
  const run_result r = run_program(dir.path(), answers("x.fifo", "y.txt", "z.txt", "out.csv"));
  writer.join();
  EXPECT_TRUE(aborted(r));
  EXPECT_SAME_TEXT(
      "read start: end of file\n"
      "apparent state: unit 11 named x.fifo\n"
      "last format: list io\n"
      "lately reading sequential formatted external IO\n",
      r.err);
  EXPECT_LT(r.peak_memory_kib, memory_bound_kib);
}

TEST(LinuxOnlyRobustness, DataLineOfHundredsOfMegabytes) {
  scratch_dir dir;
  std::thread writer = feed_fifo(dir / "x.fifo", header_lines(39), "    1.0000");
  for (const char* name : {"y.txt", "z.txt"}) write_file(dir / name, component(counting_lines(2)));
  const run_result r = run_program(dir.path(), answers("x.fifo", "y.txt", "z.txt", "out.csv"));
  writer.join();
  EXPECT_TRUE(r.exited && r.status == 0) << r.err;
  const shown_component two{"STATION SIXTH LINE", 2};
  // The unended line fills its record but does not count.
  EXPECT_SAME_TEXT(console({{"STATION SIXTH LINE", 0}, two, two}), r.out);
  EXPECT_SAME_TEXT(std::string("  0.000,     1.000,     1.000,     1.000\n") +
                       "  0.005,     1.000,     2.000,     2.000\n"
                       "  0.010,     1.000,     3.000,     3.000\n"
                       "  0.015,     1.000,     4.000,     4.000\n"
                       "  0.020,     1.000,     5.000,     5.000\n"
                       "  0.025,     1.000,     6.000,     6.000\n"
                       "  0.030,     1.000,     7.000,     7.000\n"
                       "  0.035,     1.000,     8.000,     8.000\n",
                   read_output(dir / "out.csv"));
  EXPECT_LT(r.peak_memory_kib, memory_bound_kib);
}

// Pipes named as /dev/fd/N, the way a shell's process substitution hands
// them over, here fed by gunzip and cat.
TEST(LinuxOnlyRobustness, ComponentsFromProcessSubstitution) {
  scratch_dir dir;
  write_components(dir.path(), component(counting_lines(3)));
  write_file(dir / "script", "printf '%s\\n' x.txt /dev/fd/3 /dev/fd/4 out.csv | '" CDMG2CSV_BINARY
                             "' 3< <(cat y.txt) 4< <(gunzip -c z.txt.gz) >/dev/null\n");
  const std::string command = "cd '" + dir.path() + "' && gzip -k z.txt && bash script";
  ASSERT_EQ(0, std::system(command.c_str()));
  write_file(dir / "files", answers("x.txt", "y.txt", "z.txt", "direct.csv"));
  const std::string direct = "cd '" + dir.path() + "' && '" CDMG2CSV_BINARY "' <files >/dev/null";
  ASSERT_EQ(0, std::system(direct.c_str()));
  EXPECT_EQ(16u * 41, read_output(dir / "out.csv").size());
  EXPECT_SAME_TEXT(read_output(dir / "direct.csv"), read_output(dir / "out.csv"));
}

// The table's name is looked up, then opened: a link swapped between the
// two, again and again, must never lead the rows into a component. Each run
// writes the other file or is refused; the component stays as it was.
// Points `link` at one target, then the other, over and over, until it goes.
class link_swapper {
 public:
  link_swapper(const std::string& link, std::string a, std::string b)
      : thread_([this, link, a = std::move(a), b = std::move(b)] {
          const std::string next = link + ".next";
          for (bool first = true; !done_; first = !first) {
            (void)symlink((first ? a : b).c_str(), next.c_str());
            (void)rename(next.c_str(), link.c_str());
          }
        }) {}
  ~link_swapper() {
    done_ = true;
    thread_.join();
  }

 private:
  std::atomic<bool> done_{false};
  std::thread thread_;
};

TEST(LinuxOnlyRobustness, LinkSwappedAtTheOpenNeverOverwritesAComponent) {
  scratch_dir dir;
  const std::string content = component(counting_lines(2));
  write_components(dir.path(), content);
  const link_swapper swapper(dir / "t.csv", "z.txt", "other.csv");
  int refused = 0;
  for (int k = 0; k < 300; ++k) {
    const run_result r = run_program(dir.path(), answers("x.txt", "y.txt", "z.txt", "t.csv"));
    ASSERT_EQ(content, read_file(dir / "z.txt")) << "run " << k << " wrote into a component";
    if (r.exited && r.status == 0) continue;
    ++refused;
    ASSERT_TRUE(aborted(r)) << "run " << k << ": status " << r.status << ", signal " << r.signal;
    ASSERT_EQ(
        "open: same file as a component\n"
        "apparent state: unit 11 named t.csv\n"
        "lately reading sequential formatted external IO\n",
        r.err);
  }
  RecordProperty("runs_refused", refused);
}

#endif

TEST(Robustness, StrayBytesInFields) {
  struct stray_case {
    const char* name;
    std::string line;
  };
  const stray_case cases[] = {
      {"NUL", std::string("    1.0") + '\0' + "00"},
      {"bell", "    1.0\a00"},
      {"lone carriage return", "    1.0\r00"},
      {"byte above 127",
       "    1.0\xe9"
       "00"},
  };
  for (const stray_case& c : cases) {
    SCOPED_TRACE(c.name);
    scratch_dir dir;
    write_file(dir / "x.txt", component({c.line}));
    const run_result r = run_program(dir.path(), xyz_answers());
    EXPECT_TRUE(aborted(r));
    EXPECT_SAME_TEXT(
        "fmt: read unexpected character\n"
        "apparent state: unit 11 named x.txt\n"
        "last format: (8E10.4)\n"
        "lately reading sequential formatted external IO\n",
        r.err);
  }
}

}  // namespace
}  // namespace cdmg2csv::testing
