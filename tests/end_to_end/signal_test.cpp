// Signals in the states only Linux has (FIFOs and full pipes), and the
// signals of faults.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <functional>
#include <thread>

#include "end_to_end/program.h"
#include "end_to_end/record_files.h"
#include "end_to_end/signal_cases.h"

namespace cdmg2csv::testing {
namespace {

using std::chrono::milliseconds;

constexpr int full_store = 4125;

// Bytes waiting in a pipe, read from its reading end.
int bytes_in_pipe(int fd) {
  int n = 0;
  ioctl(fd, FIONREAD, &n);
  return n;
}

// Everything left in a pipe whose writer has gone.
std::string drain(int fd) {
  fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  std::string data;
  char chunk[65536];
  for (ssize_t n; (n = read(fd, chunk, sizeof chunk)) > 0;)
    data.append(chunk, static_cast<std::size_t>(n));
  return data;
}

// Waits until the pipe read by `fd` stops filling.
void wait_until_full(int fd) {
  int held = -1;
  for (int k = 0; k < 2000; ++k) {
    std::this_thread::sleep_for(milliseconds(10));
    const int now = bytes_in_pipe(fd);
    if (now > 0 && now == held) return;
    held = now;
  }
  ADD_FAILURE() << "the pipe never filled";
}

std::string read_some(int fd, std::size_t n) {
  std::string data(n, '\0');
  const ssize_t got = read(fd, data.data(), n);
  data.resize(got > 0 ? static_cast<std::size_t>(got) : 0);
  return data;
}

// A program waiting for the outside world, with the pipe ends the test holds.
struct waiting_run {
  live_program program;
  int table_reader = -1;        // reading end of a table pipe, to see what reached it
  int component_writer = -1;    // writing end of a component pipe, kept open
  std::string table_read = {};  // what the test has read from the table pipe
};

// A place where the program waits, and how to get it there.
struct waiting_state {
  const char* name;
  std::function<waiting_run(const scratch_dir&)> reach;
};

void PrintTo(const waiting_state& s, std::ostream* os) {
  *os << s.name;
}

std::vector<waiting_state> waiting_states() {
  return {
      {"component_fifo_without_writer",
       [](const scratch_dir& dir) {
         mkfifo((dir / "x.fifo").c_str(), 0666);
         waiting_run w{start_program(dir.path())};
         send_input(w.program, "x.fifo\ny.txt\nz.txt\n");
         EXPECT_TRUE(wait_for_output(w.program, "assumed dt"));
         std::this_thread::sleep_for(milliseconds(50));
         return w;
       }},
      {"component_fifo_sending_nothing",
       [](const scratch_dir& dir) {
         mkfifo((dir / "x.fifo").c_str(), 0666);
         waiting_run w{start_program(dir.path())};
         send_input(w.program, "x.fifo\ny.txt\nz.txt\n");
         // The header, then nothing: the program waits for a data record.
         w.component_writer = open((dir / "x.fifo").c_str(), O_WRONLY | O_CLOEXEC);
         const std::string header = header_lines(39);
         EXPECT_EQ(static_cast<ssize_t>(header.size()),
                   write(w.component_writer, header.data(), header.size()));
         EXPECT_TRUE(wait_for_output(w.program, "STATION SIXTH LINE"));
         return w;
       }},
      {"table_fifo_without_reader",
       [](const scratch_dir& dir) {
         mkfifo((dir / "t.fifo").c_str(), 0666);
         waiting_run w{at_output_prompt(dir)};
         send_input(w.program, "t.fifo\n");
         std::this_thread::sleep_for(milliseconds(50));
         return w;
       }},
      {"table_pipe_full",
       [](const scratch_dir& dir) {
         write_components(dir.path(), component(counting_lines(full_store)));
         mkfifo((dir / "t.fifo").c_str(), 0666);
         // A reader that reads nothing until the run has ended.
         const int reader = open((dir / "t.fifo").c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
         waiting_run w{start_program(dir.path()), reader};
         send_input(w.program, "x.txt\ny.txt\nz.txt\nt.fifo\n");
         wait_until_full(reader);
         // Room for a part of a row: a write may not fill it with a torn one.
         w.table_read = read_some(reader, 5000);
         wait_until_full(reader);
         return w;
       }},
  };
}

class WaitingState : public ::testing::TestWithParam<std::tuple<waiting_state, signal_case>> {};

// Wherever the program waits, an interrupt or termination request ends the
// run at once, and what reached a table pipe is whole rows.
TEST_P(WaitingState, SignalEndsTheRunAtOnce) {
  const auto& [state, sig] = GetParam();
  scratch_dir dir;
  waiting_run w = state.reach(dir);
  kill(w.program.pid, sig.signal);
  const run_result r = wait_program(w.program, 10);
  if (w.component_writer >= 0) close(w.component_writer);
  EXPECT_FALSE(r.timed_out) << "the signal did not end the run";
  EXPECT_TRUE(r.exited && r.status == 1) << "status " << r.status << ", signal " << r.signal;
  EXPECT_EQ(sig.message, r.err);
  EXPECT_FALSE(file_exists(dir / "out.csv"));
  if (w.table_reader >= 0) {
    const std::string table = w.table_read + drain(w.table_reader);
    close(w.table_reader);
    EXPECT_GT(table.size(), 0u);
    EXPECT_EQ(0u, table.size() % 41) << "a torn row reached the pipe";
    EXPECT_TRUE(counting_table(full_store).starts_with(table));
  }
}

INSTANTIATE_TEST_SUITE_P(LinuxOnlySignals, WaitingState,
                         ::testing::Combine(::testing::ValuesIn(waiting_states()),
                                            ::testing::Values(interrupt, termination)),
                         [](const auto& param_info) {
                           return std::string(std::get<0>(param_info.param).name) + "_" +
                                  std::get<1>(param_info.param).name;
                         });

// The two signals that mean a fault end the process by their own signal.
TEST(LinuxOnlySignals, FaultSignalsEndByTheirOwnSignal) {
  const signal_case cases[] = {{"floating_point", SIGFPE, "Floating Exception\n"},
                               {"abort", SIGABRT, "IOT Trap\n"}};
  for (const signal_case& c : cases) {
    SCOPED_TRACE(c.name);
    scratch_dir dir;
    live_program p = at_output_prompt(dir);
    kill(p.pid, c.signal);
    const run_result r = wait_program(p);
    EXPECT_EQ(c.message, r.err);
    EXPECT_EQ(c.signal, r.signal);
    EXPECT_FALSE(file_exists(dir / "out.csv"));
  }
}

TEST(LinuxOnlySignals, InterruptIgnoredAtStartStaysIgnored) {
  scratch_dir dir;
  live_program p = at_output_prompt(dir, {.ignored_signals = {SIGINT}});
  kill(p.pid, SIGINT);
  std::this_thread::sleep_for(milliseconds(200));
  send_input(p, "out.csv\n");
  const run_result r = wait_program(p);
  EXPECT_TRUE(r.exited && r.status == 0) << r.err;
  EXPECT_EQ("", r.err);
  EXPECT_EQ(8u * 41, read_file(dir / "out.csv").size());
}

}  // namespace
}  // namespace cdmg2csv::testing
