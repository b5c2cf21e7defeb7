// Requests to end the run, sent as a user or a job control would: at each
// prompt, and at any moment while the table is written. On Windows, which
// has no termination request, the interrupt (Ctrl-C, which wine makes of
// SIGINT) is tested alone.
#include <gtest/gtest.h>
#include <signal.h>

#include <chrono>
#include <thread>

#include "end_to_end/program.h"
#include "end_to_end/record_files.h"
#include "end_to_end/signal_cases.h"

namespace cdmg2csv::testing {
namespace {

constexpr int full_store = 4125;

TEST(Endings, RequestAtEachPromptEndsTheRun) {
  const signal_case requests[] = {
      interrupt,
#ifndef CDMG2CSV_WINDOWS
      termination,
#endif
  };
  for (const signal_case& q : requests) {
    for (const bool output : {false, true}) {
      SCOPED_TRACE(std::string(q.name) + (output ? " at the output prompt" : " at the first"));
      scratch_dir dir;
      live_program p = output ? at_output_prompt(dir) : start_program(dir.path());
      if (!output) {
        ASSERT_TRUE(wait_for_output(p, "Enter 1st File Name"));
      }
      kill(p.pid, q.signal);
      const run_result r = wait_program_with_input_open(p, 10);
      EXPECT_FALSE(r.timed_out) << "the request did not end the run";
      EXPECT_TRUE(r.exited && r.status == 1) << "status " << r.status << ", signal " << r.signal;
      EXPECT_EQ(q.message, r.err);
      EXPECT_FALSE(file_exists(dir / "out.csv"));
    }
  }
}

// A signal that lands while the table is written, over an older, longer
// table. `message` is null for the signals the program leaves at their
// default action, which end it wherever it is.
struct ending_case {
  const char* name;
  int signal;
  const char* message;
  std::vector<int> closed_streams = {};
};

void PrintTo(const ending_case& c, std::ostream* os) {
  *os << c.name;
}

class EndingWhileWriting : public ::testing::TestWithParam<ending_case> {};

// Wherever the signal lands, the table holds either its old content (the
// signal came before the open) or new rows only, each the one the full run
// writes, with nothing old after them. A handled signal leaves whole rows;
// an unhandled one may leave the last row torn.
TEST_P(EndingWhileWriting, TableHoldsNewRowsOnly) {
  const ending_case& c = GetParam();
  scratch_dir dir;
  write_components(dir.path(), component(counting_lines(full_store)));
  const std::string complete = counting_table(full_store);
  const std::string old(2 * complete.size(), 'O');

  // How long writing the table takes here, so that the signals land
  // across it.
  live_program timing = start_program(dir.path());
  send_input(timing, "x.txt\ny.txt\nz.txt\n");
  ASSERT_TRUE(wait_for_output(timing, output_prompt));
  const auto start = std::chrono::steady_clock::now();
  send_input(timing, "full.csv\n");
  ASSERT_TRUE(wait_program(timing).exited);
  const auto writing = std::chrono::steady_clock::now() - start;
  ASSERT_EQ(complete, read_output(dir / "full.csv"));

  constexpr int runs = 20;
  int cut_short = 0;
  for (int k = 0; k < runs; ++k) {
    SCOPED_TRACE("run " + std::to_string(k));
    write_file(dir / "out.csv", old);
    live_program p = start_program(dir.path(), {.closed_streams = c.closed_streams});
    send_input(p, "x.txt\ny.txt\nz.txt\n");
    ASSERT_TRUE(wait_for_output(p, output_prompt));
    send_input(p, "out.csv\n");
    std::this_thread::sleep_for(writing * k / runs);
    kill(p.pid, c.signal);
    const run_result r = wait_program_with_input_open(p);
    const std::string table = read_output(dir / "out.csv");
    if (r.exited && r.status == 0) {
      EXPECT_EQ(complete, table);
      continue;
    }
    if (c.message != nullptr) {
      EXPECT_TRUE(r.exited && r.status == 1) << "status " << r.status << ", signal " << r.signal;
      EXPECT_EQ(c.closed_streams.empty() ? c.message : "", r.err);
    } else {
      EXPECT_EQ(c.signal, r.signal);
    }
    if (table == old) continue;
    ++cut_short;
    EXPECT_EQ(std::string::npos, table.find('O')) << "old content after the new rows";
    EXPECT_TRUE(complete.starts_with(table)) << "not the rows of the full run";
    if (c.message != nullptr) {
      EXPECT_EQ(0u, table.size() % 41) << "a torn row";
    }
  }
  RecordProperty("runs_ended_while_writing", cut_short);
}

std::string case_name(const ::testing::TestParamInfo<ending_case>& info) {
  return info.param.name;
}

INSTANTIATE_TEST_SUITE_P(Endings, EndingWhileWriting,
                         ::testing::Values(ending_case{"interrupt", SIGINT, "Interrupt\n"}),
                         case_name);
#ifndef CDMG2CSV_WINDOWS
INSTANTIATE_TEST_SUITE_P(
    LinuxOnlyEndings, EndingWhileWriting,
    ::testing::Values(ending_case{"termination", SIGTERM, "Killed\n"},
                      // No message may land in the table that took its place.
                      ending_case{
                          "termination_with_standard_error_closed", SIGTERM, "Killed\n", {2}},
                      ending_case{"kill", SIGKILL, nullptr}, ending_case{"hangup", SIGHUP, nullptr},
                      ending_case{"quit", SIGQUIT, nullptr},
                      ending_case{"user_signal", SIGUSR1, nullptr}),
    case_name);
#endif

}  // namespace
}  // namespace cdmg2csv::testing
