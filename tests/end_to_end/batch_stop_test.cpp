// A stop of the batch converter, at any moment, as a user sends it: an
// interrupt from the terminal to the whole job, or a termination request
// to the batch alone. Whatever the moment, a stop is reported as a stop:
// no record it cut is a failure, none starts after it, and every table left
// is whole.
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <random>
#include <sstream>
#include <thread>

#include "end_to_end/batch_runs.h"
#include "end_to_end/program.h"
#include "end_to_end/record_files.h"

namespace cdmg2csv::testing {
namespace {

namespace fs = std::filesystem;

constexpr int stress_runs = 200;
constexpr int stress_records = 24;
constexpr int stress_data_lines = 600;

std::string record_folder(int k) {
  char name[32];
  std::snprintf(name, sizeof name, "data/r%02d", k);
  return name;
}

void write_stress_tree(const scratch_dir& dir) {
  write_file(dir / "component.txt", component(counting_lines(stress_data_lines)));
  for (int k = 0; k < stress_records; ++k) {
    fs::create_directories(dir / record_folder(k));
    for (const std::string& e : endings())
      fs::create_hard_link(dir / "component.txt", dir / (record_folder(k) + "/a" + e));
  }
}

std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// Every file under the tree whose name ends in `ending`.
std::vector<std::string> files_ending(const scratch_dir& dir, const std::string& ending) {
  std::vector<std::string> found;
  for (const auto& e : fs::recursive_directory_iterator(dir.path()))
    if (e.path().string().ends_with(ending)) found.push_back(e.path().string());
  return found;
}

struct stop_kind {
  const char* name;
  int signal;
  bool to_the_group;  // as a terminal sends it; else to the batch alone
};

constexpr stop_kind stop_kinds[] = {{"interrupt from the terminal", SIGINT, true},
                                    {"termination request to the batch", SIGTERM, false}};

// What a stopped run may show, and what it leaves.
void check_stopped_run(const scratch_dir& dir, const run_result& r, const std::string& table) {
  ASSERT_FALSE(r.timed_out);
  if (r.signal != 0) {
    // Only before the batch could handle the signal: then it did nothing.
    EXPECT_EQ("", r.out);
    EXPECT_TRUE(files_ending(dir, ".csv").empty()) << "killed, yet it converted";
    return;
  }
  ASSERT_TRUE(r.exited && (r.status == 0 || r.status == 1)) << r.status << "\n" << r.err;
  // A stop before the first record begins nothing, and says so.
  if (r.err == "cdmg2csv-batch: interrupted; no record was converted\n") {
    EXPECT_EQ(1, r.status);
    EXPECT_EQ("", r.out);
    EXPECT_TRUE(files_ending(dir, ".csv").empty()) << "nothing begun, yet it converted";
    return;
  }
  const std::string stop_message =
      "cdmg2csv-batch: interrupted; the records not listed were not converted\n";
  EXPECT_EQ(r.status == 1 ? stop_message : "", r.err);
  int previous = -1;
  int ok = 0;
  for (const std::string& line : lines_of(r.out)) {
    SCOPED_TRACE(line);
    EXPECT_EQ(std::string::npos, line.find("FAILED")) << "a stop reported as a failure";
    const std::size_t at = line.find("data/r");
    ASSERT_NE(std::string::npos, at);
    const int k = std::stoi(line.substr(at + 6, 2));
    EXPECT_GT(k, previous) << "out of order, or listed twice";
    previous = k;
    const std::string table_path = dir / (record_folder(k) + "/a.csv");
    if (line.starts_with("ok  ")) {
      ++ok;
      EXPECT_EQ(table, read_file(table_path));
    } else {
      EXPECT_TRUE(line.starts_with("INTERRUPTED  ")) << line;
    }
  }
  if (r.status == 0) {
    EXPECT_EQ(stress_records, ok);
  }
  const std::string catalog = read_file(dir / "catalog.csv");
  EXPECT_TRUE(catalog.empty() || catalog.starts_with(catalog_header_line()));
  EXPECT_EQ(std::string::npos, catalog.find(",failed,")) << catalog;
  EXPECT_TRUE(files_ending(dir, ".partial").empty()) << "a partial file left behind";
}

// The stress test: 200 stops at moments spread over the first ~150 ms of a
// run, the first 50 ms included, where the workers are still starting.
TEST(LinuxOnlyBatchStop, AStopAtAnyMomentIsReportedAsAStop) {
  const std::string table = counting_table(stress_data_lines);
  std::mt19937 moments(20261215);
  std::uniform_int_distribution<int> microseconds(0, 150000);
  for (int run = 0; run < stress_runs; ++run) {
    const stop_kind& kind = stop_kinds[run % 2];
    const int after = run < 20 ? run * 2500 : microseconds(moments);
    SCOPED_TRACE(std::string(kind.name) + " after " + std::to_string(after) + " us, run " +
                 std::to_string(run));
    scratch_dir dir;
    write_stress_tree(dir);
    run_options o = batch(batch_arguments({"-j", "3", "--catalog", "catalog.csv"}));
    o.own_process_group = true;
    live_program p = start_program(dir.path(), o);
    std::this_thread::sleep_for(std::chrono::microseconds(after));
    kill(kind.to_the_group ? -p.pid : p.pid, kind.signal);
    check_stopped_run(dir, wait_program(p, 20), table);
    if (::testing::Test::HasFailure()) break;
  }
}

// Records for a stop to land among: full stores, each component a link to
// one file, but for the waiting record's second component, a copy of its
// own that the test holds: its conversion waits there until the signal.
constexpr int many = 40;
constexpr int waiting = 3;

void write_many(const scratch_dir& dir) {
  write_file(dir / "full.txt", component(counting_lines(4125)));
  for (int k = 0; k < many; ++k) {
    fs::create_directories(dir / record_folder(k));
    for (const std::string& e : endings())
      if (k != waiting || e != "-090.txt")
        fs::create_hard_link(dir / "full.txt", dir / (record_folder(k) + "/a" + e));
  }
  fs::copy_file(dir / "full.txt", dir / (record_folder(waiting) + "/a-090.txt"));
}

std::string full_catalog_row(int k) {
  return record_folder(k) +
         ",a,ok,32992,\"STATION SIXTH LINE\",32992.000,164.955,32992.000,164.955,32992.000,"
         "164.955,,32992,32992,32992,,\n";
}

std::string interrupted_catalog_row(int k) {
  return record_folder(k) + ",a,interrupted,,\"\",,,,,,,,,,,,interrupted\n";
}

// An interrupt from the terminal, or a termination request to the batch
// alone, while a record is being converted: no record starts after it, the
// running one ends as cdmg2csv ends and leaves no table, the catalog lists
// what finished, and --resume converts only the rest.
TEST(LinuxOnlyBatchStop, StopMidBatchThenResume) {
  for (const stop_kind& kind : stop_kinds) {
    SCOPED_TRACE(kind.name);
    scratch_dir dir;
    write_many(dir);
    const std::string table = counting_table(4125);
    held_file held(dir / (record_folder(waiting) + "/a-090.txt"));
    ASSERT_TRUE(held.held());
    run_options o = batch(batch_arguments({"-j", "1", "--catalog", "catalog.csv"}));
    o.own_process_group = true;
    live_program p = start_program(dir.path(), o);
    ASSERT_TRUE(held.wait_until_wanted()) << "the batch never reached the waiting record";
    kill(kind.to_the_group ? -p.pid : p.pid, kind.signal);
    const run_result stopped = wait_program(p, 10);
    held.release();
    EXPECT_FALSE(stopped.timed_out) << "the signal did not reach the running conversion";
    EXPECT_TRUE(stopped.exited && stopped.status == 1) << stopped.status << " " << stopped.signal;
    EXPECT_SAME_TEXT(
        "ok  data/r00/a  32992 rows\n"
        "ok  data/r01/a  32992 rows\n"
        "ok  data/r02/a  32992 rows\n"
        "INTERRUPTED  data/r03/a\n",
        stopped.out);
    EXPECT_SAME_TEXT("cdmg2csv-batch: interrupted; the records not listed were not converted\n",
                     stopped.err);
    std::vector<fs::file_time_type> converted_at;
    for (int k = 0; k < waiting; ++k) {
      EXPECT_EQ(table, read_file(dir / (record_folder(k) + "/a.csv")));
      converted_at.push_back(fs::last_write_time(dir / (record_folder(k) + "/a.csv")));
    }
    for (int k = waiting; k < many; ++k)
      EXPECT_FALSE(fs::exists(dir / (record_folder(k) + "/a.csv"))) << k;
    EXPECT_TRUE(files_ending(dir, ".partial").empty());
    EXPECT_SAME_TEXT(catalog_header_line() +
                         rows(3, [](int k) { return full_catalog_row(k - 1); }) +
                         interrupted_catalog_row(waiting),
                     read_file(dir / "catalog.csv"));

    const run_result resumed = run_program(
        dir.path(), "", batch(batch_arguments({"--catalog", "catalog.csv", "--resume"})));
    EXPECT_TRUE(resumed.exited && resumed.status == 0) << resumed.err;
    for (int k = 0; k < many; ++k) {
      const std::string line =
          "ok  " + record_folder(k) + "/a  32992 rows" + (k < waiting ? " (kept)\n" : "\n");
      EXPECT_NE(std::string::npos, resumed.out.find(line)) << line;
      EXPECT_EQ(table, read_file(dir / (record_folder(k) + "/a.csv")));
    }
    for (int k = 0; k < waiting; ++k)
      EXPECT_EQ(converted_at[static_cast<std::size_t>(k)],
                fs::last_write_time(dir / (record_folder(k) + "/a.csv")))
          << "a kept table was written again";
    const std::string complete = read_file(dir / "catalog.csv");
    for (int k = 0; k < many; ++k)
      EXPECT_NE(std::string::npos, complete.find(full_catalog_row(k))) << k;
  }
}

// A --resume run stopped while records it keeps wait to be listed behind
// one still converting: they are listed all the same, and keep their
// catalog rows, so that the next run need not convert them again.
TEST(LinuxOnlyBatchStop, KeptRecordsWaitingBehindAStopAreListed) {
  scratch_dir dir;
  write_many(dir);
  std::string catalog = catalog_header_line();
  for (int k = 0; k < many; ++k) catalog += full_catalog_row(k);
  write_file(dir / "catalog.csv", catalog);
  const auto later = fs::file_time_type::clock::now() + std::chrono::seconds(5);
  for (int k = 0; k < many; ++k) {
    write_file(dir / (record_folder(k) + "/a.csv"), counting_table(4125));
    fs::last_write_time(dir / (record_folder(k) + "/a.csv"), later);
  }
  // The waiting record's component is newer than its table: converted again.
  fs::last_write_time(dir / (record_folder(waiting) + "/a-090.txt"),
                      later + std::chrono::seconds(5));
  held_file held(dir / (record_folder(waiting) + "/a-090.txt"));
  ASSERT_TRUE(held.held());
  run_options o = batch(batch_arguments({"-j", "1", "--catalog", "catalog.csv", "--resume"}));
  live_program p = start_program(dir.path(), o);
  ASSERT_TRUE(held.wait_until_wanted());
  // The kept records behind it are settled meanwhile, up to the window.
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  kill(p.pid, SIGTERM);
  const run_result r = wait_program(p, 10);
  held.release();
  EXPECT_TRUE(r.exited && r.status == 1) << r.status << " " << r.signal;
  // Those the walk had reached: at least the one after the stopped record.
  const int listed = static_cast<int>(lines_of(r.out).size());
  EXPECT_GT(listed, waiting + 1);
  std::string expected;
  std::string expected_catalog = catalog_header_line();
  for (int k = 0; k < listed; ++k) {
    expected += k == waiting ? "INTERRUPTED  " + record_folder(k) + "/a\n"
                             : "ok  " + record_folder(k) + "/a  32992 rows (kept)\n";
    expected_catalog += k == waiting ? interrupted_catalog_row(k) : full_catalog_row(k);
  }
  EXPECT_SAME_TEXT(expected, r.out);
  EXPECT_SAME_TEXT(expected_catalog, read_file(dir / "catalog.csv"));
  EXPECT_EQ(counting_table(4125), read_file(dir / (record_folder(waiting) + "/a.csv")))
      << "the interrupted record's old table is gone";
}

}  // namespace
}  // namespace cdmg2csv::testing
