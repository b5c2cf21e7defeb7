// The batch converter run as a user runs it, over folder trees of good and
// bad records: every table and diagnostic is the one cdmg2csv gives for the
// record, the lines come in the order of the paths, the catalog says what it
// must, and an interrupted batch resumes where it stopped.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <map>
#include <regex>
#include <thread>

#include "end_to_end/batch_runs.h"
#include "end_to_end/program.h"
#include "end_to_end/record_files.h"

namespace cdmg2csv::testing {
namespace {

namespace fs = std::filesystem;

const std::string example_dir = CDMG2CSV_SOURCE_DIR "/examples/willow-creek/";
const std::string long_record(78, 'r');

// One record of the tree: its folder and name under `data`.
struct tree_record {
  std::string folder;
  std::string record;
};

const std::vector<tree_record>& tree_records() {
  static const std::vector<tree_record> records = {
      {"bad", "s1"},         {"dir", "d"},       {"good", "g"},    {"link", "k"},
      {"long", long_record}, {"miscased", "c"},  {"missing", "m"}, {"north", "89146"},
      {"short", "h"},        {"south", "89146"},
  };
  return records;
}

// Good records, and one of every way a record can fail.
void write_tree(const std::string& root) {
  const std::string good = component(counting_lines(3));
  for (const char* folder : {"north", "south"})
    for (const char* c : {"360", "090", "UP"})
      put(root, std::string("data/") + folder + "/89146-" + c + ".txt",
          read_file(example_dir + "89146-" + c + ".txt"));
  put(root, "data/bad/s1-360.txt", component({"    1.0X  "}));
  put(root, "data/dir/d-360.txt", good);
  fs::create_directories(root + "/data/dir/d-090.txt");
  put(root, "data/dir/d-UP.txt", good);
  // Shorter than the components of the record before it, which a store not
  // at zero would show.
  put(root, "data/good/g-360.txt", component(counting_lines(1)));
  put(root, "data/good/g-090.txt", good);
  put(root, "data/good/g-UP.txt", good);
  put(root, "data/long/" + long_record + "-360.txt", good);
  put(root, "data/miscased/c-360.txt", good);
  put(root, "data/miscased/c-090.txt", good);
  put(root, "data/miscased/c-up.txt", good);
  put(root, "data/missing/m-360.txt", good);
  put(root, "data/missing/m-090.txt", good);
  put(root, "data/short/h-360.txt", header_lines(3));
  for (const char* c : {"090", "UP"}) {
    put(root, std::string("data/bad/s1-") + c + ".txt", good);
    put(root, std::string("data/long/") + long_record + "-" + c + ".txt", good);
    put(root, std::string("data/short/h-") + c + ".txt", good);
  }
#ifndef CDMG2CSV_WINDOWS
  // A table whose name leads to a component.
  for (const char* c : {"360", "090", "UP"})
    put(root, std::string("data/link/k-") + c + ".txt", good);
  fs::create_symlink("k-090.txt", root + "/data/link/k.csv");
#endif
}

// What the batch prints for the tree.
std::string tree_listing() {
  return "FAILED  data/bad/s1  s1-360.txt: fmt: read unexpected character\n"
#ifdef CDMG2CSV_WINDOWS
         "FAILED  data/dir/d  d-090.txt: open: Permission denied\n"
         "ok  data/good/g  16 rows  (x all zeros)\n"
         "FAILED  data/long/" +
         long_record + "  " + long_record +
         "-360.txt: fmt: name longer than 80 characters\n"
         "ok  data/miscased/c  16 rows\n"
#else
         "FAILED  data/dir/d  d-090.txt: open: Is a directory\n"
         "ok  data/good/g  16 rows  (x all zeros)\n"
         "FAILED  data/link/k  k.csv: a link, which the batch does not write through\n"
         "FAILED  data/long/" +
         long_record + "  " + long_record +
         "-360.txt: fmt: name longer than 80 characters\n"
         "FAILED  data/miscased/c  c-UP.txt: open: No such file or directory (there is c-up.txt)\n"
#endif
         "FAILED  data/missing/m  m-UP.txt: open: No such file or directory\n"
         "ok  data/north/89146  13192 rows\n"
         "FAILED  data/short/h  h-360.txt: read start: end of file\n"
         "ok  data/south/89146  13192 rows\n";
}

// The batch's diagnostic block for a record: after a line naming it, up to
// the next such line.
std::string block_of(const std::string& err, const std::string& shown) {
  const std::size_t start = err.find(shown + ":\n");
  if (start == std::string::npos) return "";
  std::size_t end = std::string::npos;
  for (const tree_record& r : tree_records()) {
    const std::size_t other = err.find("data/" + r.folder + "/" + r.record + ":\n", start + 1);
    if (other != std::string::npos && other < end) end = other;
  }
  const std::size_t from = start + shown.size() + 2;
  return err.substr(from, end == std::string::npos ? std::string::npos : end - from);
}

// One worker at a time: each record after a failure starts a new one, and
// "link" is the second record of the worker that converts "good", so that
// nothing of one record may reach the next.
TEST(BatchConversion, SameTablesAndDiagnosticsAsSingleRuns) {
  scratch_dir batch_dir, single_dir;
  write_tree(batch_dir.path());
  write_tree(single_dir.path());
  const run_result r = run_program(batch_dir.path(), "", batch(batch_arguments({"-j", "1"})));
  EXPECT_TRUE(r.exited && r.status == 1) << "status " << r.status << ", signal " << r.signal;
  EXPECT_SAME_TEXT(tree_listing(), r.out);
  for (const tree_record& t : tree_records()) {
    const std::string folder = "data/" + t.folder;
    if (!fs::exists(single_dir / folder)) continue;  // not made on this system
    SCOPED_TRACE(folder);
    const std::string table = folder + "/" + t.record + ".csv";
    // Refused before any conversion, for its name or its table's link: no
    // diagnostic.
    if (t.record != long_record && t.folder != "link") {
      const run_result single =
          run_program(single_dir / folder, answers(t.record + "-360.txt", t.record + "-090.txt",
                                                   t.record + "-UP.txt", t.record + ".csv"));
      EXPECT_SAME_TEXT(single.err, block_of(r.err, folder + "/" + t.record));
    }
    EXPECT_EQ(fs::exists(single_dir / table), fs::exists(batch_dir / table));
    if (fs::is_regular_file(single_dir / table)) {
      EXPECT_SAME_TEXT(read_file(single_dir / table), read_file(batch_dir / table));
    }
  }
  EXPECT_SAME_TEXT(read_file(CDMG2CSV_SOURCE_DIR "/tests/data/willow-creek.csv"),
                   read_output(batch_dir / "data/north/89146.csv"));
}

// The lines come in the order of the paths, whatever the conversions at
// once, and every table is its record's own: records of many lengths, each
// with a first component shorter than the others, converted by the same
// workers one after another.
TEST(BatchConversion, OrderAndTablesDoNotDependOnParallelism) {
  scratch_dir dir;
  const auto records_of = [](int k) { return k % 5 == 3 ? 0 : 2 + k % 9; };
  for (int k = 0; k < 40; ++k) {
    const std::string folder = "data/s" + std::to_string(k % 7) + "/r" + std::to_string(k);
    const int n = records_of(k);
    put(dir.path(), folder + "/a-360.txt", component(counting_lines(std::max(n - 2, 0))));
    put(dir.path(), folder + "/a-090.txt", component(counting_lines(n, 2)));
    put(dir.path(), folder + "/a-UP.txt", component(counting_lines(n, 3)));
  }
  put(dir.path(), "data/s3/r10/a-360.txt", component({"1.0X"}));
  std::string listings[2];
  int run = 0;
  for (const char* jobs : {"1", "8"}) {
    SCOPED_TRACE(std::string("-j ") + jobs);
    const run_result r = run_program(dir.path(), "", batch(batch_arguments({"-j", jobs})));
    EXPECT_TRUE(r.exited && r.status == 1) << r.err;
    listings[run++] = r.out;
    for (int k = 0; k < 40; ++k) {
      if (k == 10) continue;
      const int n = records_of(k);
      const std::string table =
          rows(8 * n - 8, [n](int i) { return row(i, i <= 8 * n - 16 ? i : 0, 2.0 * i, 3.0 * i); });
      const std::string path =
          "data/s" + std::to_string(k % 7) + "/r" + std::to_string(k) + "/a.csv";
      EXPECT_SAME_TEXT(table, read_output(dir / path)) << path;
      fs::remove(dir / path);
    }
  }
  EXPECT_SAME_TEXT(listings[0], listings[1]);
  EXPECT_NE(std::string::npos,
            listings[0].find("FAILED  data/s3/r10/a  a-360.txt: fmt: read unexpected character\n"
                             "ok  data/s3/r17/a  72 rows  (x zero-padded after 0.275 s)\n"));
}

TEST(BatchConversion, Catalog) {
  scratch_dir dir;
  for (const char* c : {"360", "090", "UP"})
    put(dir.path(), std::string("data/a/89146-") + c + ".txt",
        read_file(example_dir + "89146-" + c + ".txt"));
  // A header that states another rate, and peaks known by construction: x
  // largest as -5 (shown first at row 3), y tied at 2.5 from row 2, z zero.
  std::string header = header_lines(39, "  STATION B, \"ROOF\"  ");
  header.replace(header.find("HEADER LINE 11"), 14, "at 100 Samples/sec");
  put(dir.path(), "data/b/b-360.txt", header + data_line({1, 2, -5.0004, 5, 0, 0, 0, 0}) + "\n\n");
  put(dir.path(), "data/b/b-090.txt", header + data_line({0, 2.5, -2.5, 2.5}) + "\n\n");
  put(dir.path(), "data/b/b-UP.txt", header + "\n\n");
  put(dir.path(), "data/c/c-360.txt", component({}));
  put(dir.path(), "data/c/c-090.txt", component({}));
  const run_result r =
      run_program(dir.path(), "", batch(batch_arguments({"--catalog", "catalog.csv"})));
  EXPECT_TRUE(r.exited && r.status == 1) << r.err;
  // The example's peaks as its source header states them: 0.079 g (77.6
  // cm/s²) at 30.590 s, -0.045 g at 30.575 s, 0.021 g at 30.590 s.
  EXPECT_SAME_TEXT(
      catalog_header_line() +
          "data/a,89146,ok,13192,\"Willow Creek                              CGS\",77.649,30.590,"
          "-44.414,30.575,20.648,30.590,,13192,13192,13192,,\n"
          "data/b,b,ok,8,\"STATION B, \"\"ROOF\"\"\",-5.000,0.010,2.500,0.005,0.000,0.000,header "
          "states 100 samples/s,8,8,8,,\n"
          "data/c,c,failed,,\"STATION SIXTH LINE\",,,,,,,,,,,,c-UP.txt: open: No such file or "
          "directory\n",
      read_output(dir / "catalog.csv"));
  EXPECT_FALSE(fs::exists(dir / "catalog.csv.partial"));
}

TEST(BatchConversion, Misuse) {
  struct misuse_case {
    std::vector<std::string> arguments;
    std::string message;
  };
  const misuse_case cases[] = {
      {batch_arguments({}, "nowhere"), "no folder nowhere"},
      {{"data", "-360.txt", "", "-UP.txt"}, "the three endings must not be empty"},
      {{"data", "-360.txt", "-360.txt", "-UP.txt"}, "the three endings must differ"},
      {{"data", "-999.txt", "-090.txt", "-UP.txt"}, "no file under data ends in -999.txt"},
      {{"data", "-360.txt", "-90.txt", "-UP.txt"},
       "no record under data has files ending in -90.txt and -UP.txt; check the endings"},
      {{"data", "-360.txt"}, "takes a folder and three endings (see cdmg2csv-batch --help)"},
      {batch_arguments({"-j", "0"}), "-j takes a number of conversions from 1 to 256"},
      {batch_arguments({"--resume"}), "--resume needs --catalog FILE"},
      {batch_arguments({"--fast"}), "unknown option --fast (see cdmg2csv-batch --help)"},
  };
  scratch_dir dir;
  for (const std::string& e : endings()) put(dir.path(), "data/r" + e, component({}));
  for (const misuse_case& c : cases) {
    SCOPED_TRACE(c.message);
    const run_result r = run_program(dir.path(), "", batch(c.arguments));
    EXPECT_TRUE(r.exited && r.status == 2) << "status " << r.status << ", signal " << r.signal;
    EXPECT_EQ("", r.out);
    EXPECT_SAME_TEXT("cdmg2csv-batch: " + c.message + "\n", r.err);
    EXPECT_FALSE(fs::exists(dir / "data/r.csv")) << "a record was converted";
  }
}

// Names are bytes, as Linux holds them: records and folders named beyond
// ASCII, found by the walk or given on the command line, convert on Windows
// too, where the walk's names once reached the system in the ANSI code page
// and were not found; and a catalog so named is written and read back.
TEST(BatchConversion, NamesBeyondAsciiConvert) {
  struct name_case {
    std::string folder;                // given on the command line
    std::vector<std::string> records;  // under it
    std::string listing;
  };
  const name_case cases[] = {
      {"data",
       {"r\u00e9", "r\u03c8", "b\u03c8/b"},
       "ok  data/b\u03c8/b  8 rows\n"
       "ok  data/r\u00e9  8 rows\n"
       "ok  data/r\u03c8  8 rows\n"},
      {"d\u03c8", {"r"}, "ok  d\u03c8/r  8 rows\n"},
  };
  for (const name_case& c : cases) {
    SCOPED_TRACE(c.folder);
    scratch_dir dir;
    // Older than any table by whole seconds: Windows' times, as the runtime
    // gives them, are whole seconds, and a table of the same second as its
    // components is not known to be newer.
    const auto before = fs::file_time_type::clock::now() - std::chrono::seconds(10);
    for (const std::string& record : c.records)
      for (const std::string& e : endings()) {
        put(dir.path(), c.folder + "/" + record + e, component(counting_lines(2)));
        fs::last_write_time(dir / (c.folder + "/" + record + e), before);
      }
    const std::vector<std::string> catalog = {"--catalog", "k\u03c8.csv"};
    const run_result r = run_program(dir.path(), "", batch(batch_arguments(catalog, c.folder)));
    EXPECT_TRUE(r.exited && r.status == 0) << "status " << r.status << ", " << r.err;
    EXPECT_SAME_TEXT(c.listing, r.out);
    EXPECT_EQ("", r.err);
    std::vector<std::string> resume = catalog;
    resume.push_back("--resume");
    const run_result again = run_program(dir.path(), "", batch(batch_arguments(resume, c.folder)));
    EXPECT_SAME_TEXT(std::regex_replace(c.listing, std::regex(" rows\n"), " rows (kept)\n"),
                     again.out);
    EXPECT_EQ("", again.err);
    for (const std::string& record : c.records) {
      SCOPED_TRACE(record);
      EXPECT_SAME_TEXT(counting_table(2), read_output(dir / (c.folder + "/" + record + ".csv")));
    }
  }
}

// Endings match names in either case where the system's names do: on
// Windows, where they once had to match to the byte; on Linux, not.
TEST(BatchConversion, EndingsMatchInEitherCaseOnWindowsOnly) {
  scratch_dir dir;
  for (const std::string& e : endings())
    put(dir.path(), "data/x" + e, component(counting_lines(2)));
  const run_result r =
      run_program(dir.path(), "", batch({"data", "-360.TXT", "-090.TXT", "-UP.TXT"}));
#ifdef CDMG2CSV_WINDOWS
  EXPECT_TRUE(r.exited && r.status == 0) << "status " << r.status << ", " << r.err;
  EXPECT_SAME_TEXT("ok  data/x  8 rows\n", r.out);
  EXPECT_EQ("", r.err);
  EXPECT_SAME_TEXT(counting_table(2), read_output(dir / "data/x.csv"));
#else
  EXPECT_TRUE(r.exited && r.status == 2) << "status " << r.status << ", " << r.err;
  EXPECT_EQ("", r.out);
  EXPECT_SAME_TEXT("cdmg2csv-batch: no file under data ends in -360.TXT\n", r.err);
  EXPECT_FALSE(fs::exists(dir / "data/x.csv"));
#endif
}

TEST(BatchConversion, HelpAndVersion) {
  scratch_dir dir;
  const run_result help = run_program(dir.path(), "", batch({"--help"}));
  EXPECT_TRUE(help.exited && help.status == 0);
  EXPECT_TRUE(help.out.starts_with(
      "Usage: cdmg2csv-batch [-j N] [--catalog FILE] [--resume] DIR X-ENDING Y-ENDING Z-ENDING\n"))
      << help.out;
  const run_result version = run_program(dir.path(), "", batch({"--version"}));
  EXPECT_TRUE(version.exited && version.status == 0);
  EXPECT_EQ("cdmg2csv-batch 1.0.0\n", version.out);
}

#ifndef CDMG2CSV_WINDOWS
// Progress goes to a terminal only, on one line rewritten in place, and
// keeps out of the records' lines.
TEST(LinuxOnlyBatchConversion, ProgressOnATerminalOnly) {
  scratch_dir dir;
  for (const char* r : {"p", "q", "s"})
    for (const std::string& e : endings())
      put(dir.path(), std::string("data/") + r + e, component(counting_lines(2)));
  const std::string listing = "ok  data/p  8 rows\nok  data/q  8 rows\nok  data/s  8 rows\n";
  const run_result plain = run_program(dir.path(), "", batch(batch_arguments({})));
  EXPECT_SAME_TEXT(listing, plain.out);
  EXPECT_EQ("", plain.err);
  // `script` gives the batch a terminal for its standard error.
  write_file(dir / "command", std::string("'") + CDMG2CSV_BATCH_BINARY +
                                  "' data -360.txt -090.txt -UP.txt > listing.txt\n");
  const std::string command =
      "cd '" + dir.path() + "' && script -qec 'sh command' terminal.txt > /dev/null";
  ASSERT_EQ(0, std::system(command.c_str()));
  EXPECT_SAME_TEXT(listing, read_file(dir / "listing.txt"));
  const std::string terminal = read_file(dir / "terminal.txt");
  EXPECT_NE(std::string::npos, terminal.find("\r 0/3 records, 0 failed")) << terminal;
  // Cleared at the end: the last thing on the line is blanks.
  EXPECT_NE(std::string::npos, terminal.find("      \r")) << terminal;
}

// A record that does not finish holds the walk back, however many records
// after it need no worker: were they all kept waiting to be reported, the
// batch's memory would grow with the archive. Seen from outside, the walk
// does not reach a far folder, unreadable, until the record finishes.
TEST(LinuxOnlyBatchConversion, WalkWaitsForARecordThatDoesNotFinish) {
  scratch_dir dir;
  for (const std::string& e : endings()) put(dir.path(), "data/a/r" + e, component({}));
  // An older catalog's columns: still read.
  std::string catalog =
      "folder,record,status,rows,station,peak_x,time_x,peak_y,time_y,peak_z,time_z,rate_check,"
      "reason\n";
  const auto table_time = fs::file_time_type::clock::now() + std::chrono::seconds(5);
  for (int k = 0; k < 100; ++k) {
    const std::string record = "data/b/k" + std::to_string(1000 + k);
    for (const std::string& e : endings()) put(dir.path(), record + e, component({}));
    put(dir.path(), record + ".csv", "");
    fs::last_write_time(dir / (record + ".csv"), table_time);
    catalog += "data/b,k" + std::to_string(1000 + k) + ",ok,0,\"\",,,,,,,,\n";
  }
  write_file(dir / "c.csv", catalog);
  for (const std::string& e : endings()) put(dir.path(), "data/z/r" + e, component({}));
  chmod((dir / "data/z").c_str(), 0);
  held_file held(dir / "data/a/r-090.txt");
  ASSERT_TRUE(held.held());
  run_options o = batch(batch_arguments({"-j", "1", "--catalog", "c.csv", "--resume"}));
  o.unprivileged = true;
  live_program p = start_program(dir.path(), o);
  EXPECT_TRUE(held.wait_until_wanted()) << "the batch never reached the record";
  std::this_thread::sleep_for(std::chrono::seconds(1));
  EXPECT_EQ("", read_file(p.out_path)) << "the walk ran ahead of the record not finished";
  held.release();
  const run_result r = wait_program(p, 20);
  EXPECT_TRUE(r.exited && r.status == 1) << r.err;
  EXPECT_EQ("", r.err);
  EXPECT_TRUE(r.out.starts_with("ok  data/a/r  0 rows\nok  data/b/k1000  0 rows (kept)\n"))
      << r.out;
  EXPECT_TRUE(r.out.ends_with("FAILED  data/z  cannot read: Permission denied\n")) << r.out;
  chmod((dir / "data/z").c_str(), 0777);
}

// A folder whose name holds a line end cannot be named to a worker, which
// reads its requests line by line: the record is refused, on one line that
// shows the line end escaped, and the others go on.
TEST(LinuxOnlyBatchConversion, FolderNameWithALineEndIsRefused) {
  scratch_dir dir;
  for (const char* folder : {"data/a", "data/b\nc"})
    for (const std::string& e : endings())
      put(dir.path(), std::string(folder) + "/r" + e, component(counting_lines(2)));
  const run_result r = run_program(dir.path(), "", batch(batch_arguments({})));
  EXPECT_TRUE(r.exited && r.status == 1) << r.err;
  EXPECT_SAME_TEXT(
      "ok  data/a/r  8 rows\n"
      "FAILED  data/b\\nc/r  folder's name holds a line end\n",
      r.out);
  EXPECT_EQ("", r.err);
}

#endif

}  // namespace
}  // namespace cdmg2csv::testing
