// cdmg2csv-volumes where a download, a damaged file or a hostile tree would
// have it lose or hide data: nothing found is no success, nothing passed over
// in silence, no two inputs writing one output, nothing written through a
// link or outside an archive's folder, no bomb inflated, a stop always
// heard, and each reason saying what happened.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <random>
#include <thread>

#include "end_to_end/batch_runs.h"
#include "end_to_end/program.h"
#include "zip/zip_writer.h"

namespace cdmg2csv::testing {
namespace {

namespace fs = std::filesystem;
using zip::testing::zip_bytes;

// The names of every file under `dir`, by their paths there, sorted.
std::vector<std::string> names_under(const std::string& dir) {
  std::vector<std::string> names;
  for (const auto& e : fs::recursive_directory_iterator(dir))
    if (!e.is_directory()) names.push_back(fs::relative(e.path(), dir).generic_string());
  std::sort(names.begin(), names.end());
  return names;
}

// Channel 1 of the real V2 alone, as a file of one channel whose header
// states its number at the station.
std::string one_channel_file(int station_channel) {
  const std::string v2 = real_volume("CE89146.V2");
  std::size_t at = 0;
  for (int k = 0; k < 4549; ++k) at = v2.find('\n', at) + 1;
  std::string file = v2.substr(0, at);
  const std::string from = "Chan  1: 360 Deg  ";
  const std::size_t line8 = file.find("\nChan  1: 360 Deg") + 1;
  file.replace(line8, from.size(),
               "Chan  1: 360 Deg  (Sta Chn: " + std::to_string(station_channel) + ")");
  return file;
}

struct nothing_case {
  const char* name;
  std::vector<std::pair<std::string, std::string>> files;  // under data/
  std::string out;
};

// A folder with no volume, an empty folder, a zip of PDFs: each says what
// it found and passed over, and ends with status 2, as the batch does when
// it finds no record.
TEST(VolumesGuard, NothingFoundIsNotSuccess) {
  const nothing_case cases[] = {
      {"empty", {}, ""},
      {"no volume",
       {{"README.txt", "Station 89146\n"}, {"notes.pdf", "%PDF-1.4\n"}},
       "passed over 2 files that are not volumes: data/README.txt, data/notes.pdf\n"},
      // One of them compressed a thousand times over: it is only looked at.
      {"a zip of PDFs",
       {{"event.zip", zip_bytes({{.name = "a.pdf", .content = "%PDF-1.4\n"},
                                 {.name = "b.pdf", .content = "%PDF-1.5\n"},
                                 {.name = "c.pdf", .content = std::string(8 << 20, '\0')}})}},
       "passed over 3 files that are not volumes: data/event.zip/a.pdf, data/event.zip/b.pdf, "
       "data/event.zip/c.pdf\n"},
  };
  for (const nothing_case& c : cases) {
    SCOPED_TRACE(c.name);
    scratch_dir dir;
    fs::create_directories(dir / "data");
    for (const auto& [name, content] : c.files) put(dir.path(), "data/" + name, content);
    const run_result r = run_program(dir.path(), "", volumes({"--catalog", "c.csv", "data"}));
    EXPECT_TRUE(r.exited && r.status == 2) << r.status << " " << r.err;
    EXPECT_SAME_TEXT(shown(c.out), r.out);
    EXPECT_SAME_TEXT("cdmg2csv-volumes: no volume found in data\n", r.err);
  }
}

// The project's own component files are no volumes: passed over, with
// where to take them.
TEST(VolumesGuard, ComponentFilesArePassedOverWithAPointer) {
  scratch_dir dir;
  fs::copy(CDMG2CSV_SOURCE_DIR "/examples", dir / "examples", fs::copy_options::recursive);
  const run_result r = run_program(dir.path(), "", volumes({"examples"}));
  EXPECT_TRUE(r.exited && r.status == 0) << r.status << " " << r.err;
  EXPECT_SAME_TEXT(
      shown("ok  examples/volumes/CE23837.V1C  3 channels\n"
            "ok  examples/volumes/CE89146.V2  3 channels\n"
            "passed over 3 component files of single records (convert them with cdmg2csv or "
            "cdmg2csv-batch): examples/willow-creek/89146-090.txt, "
            "examples/willow-creek/89146-360.txt, "
            "examples/willow-creek/89146-UP.txt\n"
            "passed over 2 files that are not volumes: examples/volumes/README.md, "
            "examples/willow-creek/README.md\n"),
      r.out);
  EXPECT_EQ("", r.err);
}

// Files of one channel each restart at "Chan  1": their tables and catalog
// rows are told apart by the channel's number at the station.
TEST(VolumesGuard, StationChannelsNameTablesAndCatalogRows) {
  scratch_dir dir;
  for (const int n : {1, 4, 7})
    put(dir.path(), "data/CHAN00" + std::to_string(n) + ".V2", one_channel_file(n));
  const run_result r = run_program(dir.path(), "", volumes({"--catalog", "c.csv", "data"}));
  EXPECT_TRUE(r.exited && r.status == 0) << r.err;
  EXPECT_EQ((std::vector<std::string>{"CHAN001.V2", "CHAN001.V2.chan1.csv", "CHAN001.V2.json",
                                      "CHAN004.V2", "CHAN004.V2.chan4.csv", "CHAN004.V2.json",
                                      "CHAN007.V2", "CHAN007.V2.chan7.csv", "CHAN007.V2.json"}),
            names_under(dir / "data"));
  const std::string catalog = read_output(dir / "c.csv");
  for (const char* row :
       {"data/CHAN001.V2,1,1,360 Deg,89146,ok,", "data/CHAN004.V2,1,4,360 Deg,89146,ok,",
        "data/CHAN007.V2,1,7,360 Deg,89146,ok,"})
    EXPECT_NE(std::string::npos, catalog.find(shown(row))) << row << "\n" << catalog;
}

struct clash_case {
  const char* name;
  std::vector<std::pair<std::string, std::string>> files;  // under in/
  std::vector<std::string> paths;                          // given, under in/
  std::string out;
};

// Inputs that would write the same outputs are found before any is
// converted, and refused by name, both of them; the same file named twice
// is converted once.
TEST(VolumesGuard, InputsThatWouldWriteTheSameOutputsAreRefused) {
  const std::string v2 = real_volume("CE89146.V2");
  const std::string t_zip = zip_bytes({{.name = "CE.V2", .content = v2}});
  const clash_case cases[] = {
      {"a zip and a folder of its name",
       {{"t.zip", t_zip}, {"t/CE.V2", v2}},
       {"in"},
       "FAILED  in/t.zip  its outputs would be written where those of in/t/CE.V2 go: neither is "
       "converted\n"
       "FAILED  in/t/CE.V2  its outputs would be written where those of in/t.zip go: neither is "
       "converted\n"},
#ifndef CDMG2CSV_WINDOWS
      // Two files where names differ in case; one file where they do not.
      {"a zip and the same zip in capitals",
       {{"t.zip", t_zip}, {"t.ZIP", t_zip}},
       {"in"},
       "FAILED  in/t.ZIP  its outputs would be written where those of in/t.zip go: neither is "
       "converted\n"
       "FAILED  in/t.zip  its outputs would be written where those of in/t.ZIP go: neither is "
       "converted\n"},
#endif
      {"two members of one name",
       {{"t.zip", zip_bytes({{.name = "CE.V2", .content = v2}, {.name = "CE.V2", .content = v2}})}},
       {"in"},
       "FAILED  in/t.zip/CE.V2  its outputs would be written where those of in/t.zip/CE.V2 go: "
       "neither is converted\n"
       "FAILED  in/t.zip/CE.V2  its outputs would be written where those of in/t.zip/CE.V2 go: "
       "neither is converted\n"},
      {"two members of one place",
       {{"t.zip",
         zip_bytes({{.name = "./CE.V2", .content = v2}, {.name = "CE.V2", .content = v2}})}},
       {"in"},
       "FAILED  in/t.zip/./CE.V2  its outputs would be written where those of in/t.zip/CE.V2 go: "
       "neither is converted\n"
       "FAILED  in/t.zip/CE.V2  its outputs would be written where those of in/t.zip/./CE.V2 go: "
       "neither is converted\n"},
      {"a member where a nested zip's volumes go",
       {{"t.zip",
         zip_bytes({{.name = "sub/CE.V2", .content = v2}, {.name = "sub.zip", .content = t_zip}})}},
       {"in"},
       "FAILED  in/t.zip/sub.zip  its outputs would be written where those of in/t.zip/sub/CE.V2 "
       "go: neither is converted\n"
       "FAILED  in/t.zip/sub/CE.V2  its outputs would be written where those of in/t.zip/sub.zip "
       "go: neither is converted\n"},
      {"a folder named inside another named",
       {{"sub/CE.V2", v2}},
       {"in", "in/sub"},
       "ok  in/sub/CE.V2  3 channels\n"},
  };
  for (const clash_case& c : cases) {
    SCOPED_TRACE(c.name);
    scratch_dir dir;
    for (const auto& [name, content] : c.files) put(dir.path(), "in/" + name, content);
    const run_result r = run_program(dir.path(), "", volumes(c.paths));
    EXPECT_SAME_TEXT(shown(c.out), r.out);
    const bool refused = c.out.starts_with("FAILED");
    EXPECT_TRUE(r.exited && r.status == (refused ? 1 : 0)) << r.status << " " << r.err;
    if (refused) {
      for (const std::string& name : names_under(dir / "in"))
        EXPECT_FALSE(name.ends_with(".csv") || name.ends_with(".json")) << name << " written";
    }
  }
}

// A stated peak within the tolerance of the data's is no check; beyond it,
// the line says so and the catalog's check column holds it.
TEST(VolumesGuard, TheCatalogHoldsTheCheck) {
  scratch_dir dir;
  std::string v1 = real_volume("CE89146.V1");
  v1.replace(v1.find("Max  =   .079 g"), 15, "Max  =   .081 g");
  put(dir.path(), "data/CE89146.V1", v1);
  const run_result r = run_program(dir.path(), "", volumes({"--catalog", "c.csv", "data"}));
  EXPECT_SAME_TEXT(shown("ok  data/CE89146.V1  3 channels  (channel 1: acceleration: stated peak "
                         "0.081 at 30.590 s, "
                         "found 0.079180 at 30.590 s)\n"),
                   r.out);
  const std::string catalog = read_output(dir / "c.csv");
  EXPECT_NE(std::string::npos,
            catalog.find("\n" + shown("data/CE89146.V1") +
                         ",1,,360 Deg,89146,ok,13200,0.005,g,0.079180,30.590,"
                         "0.081,30.590,\"acceleration: stated peak 0.081 at 30.590 s, found "
                         "0.079180 at 30.590 s\",,\n"))
      << catalog;
}

// Member names as the archive writes them: without the UTF-8 flag in code
// page 437, and '\' a separator.
TEST(VolumesGuard, MemberNamesAsWritten) {
  scratch_dir dir;
  const std::string v2 = real_volume("CE89146.V2");
  put(dir.path(), "in/t.zip",
      zip_bytes({{.name = "caf\x82.V2", .content = v2}, {.name = "sub\\CE.V2", .content = v2}}));
  const run_result r = run_program(dir.path(), "", volumes({"in"}));
  EXPECT_TRUE(r.exited && r.status == 0) << r.err;
  EXPECT_SAME_TEXT(
      shown("ok  in/t.zip/caf\xc3\xa9.V2  3 channels\nok  in/t.zip/sub/CE.V2  3 channels\n"),
      r.out);
  EXPECT_TRUE(fs::exists(dir / "in/t/caf\xc3\xa9.V2.chan1.csv"));
  EXPECT_TRUE(fs::exists(dir / "in/t/sub/CE.V2.json"));
}

// A zip whose members sit in a folder of the zip's own name gives one
// folder of outputs, not that folder twice.
TEST(VolumesGuard, AZipsOwnTopFolderIsNotDoubled) {
  scratch_dir dir;
  put(dir.path(), "in/RioDell.zip",
      zip_bytes({{.name = "RioDell/", .content = ""},
                 {.name = "RioDell/CE.V2", .content = real_volume("CE89146.V2")}}));
  const run_result r = run_program(dir.path(), "", volumes({"in"}));
  EXPECT_SAME_TEXT(shown("ok  in/RioDell.zip/RioDell/CE.V2  3 channels\n"), r.out);
  EXPECT_EQ(
      (std::vector<std::string>{"RioDell.zip", "RioDell/CE.V2.chan1.csv", "RioDell/CE.V2.chan2.csv",
                                "RioDell/CE.V2.chan3.csv", "RioDell/CE.V2.json"}),
      names_under(dir / "in"));
}

// A zip's bomb is refused by its ratio before it is inflated, named, and
// the good member beside it converts.
TEST(VolumesGuard, ABombIsRefusedAndTheGoodMemberConverts) {
  scratch_dir dir;
  std::string blank_lines = "Corrected accelerogram\r\n";
  blank_lines.append(std::size_t{64} << 20, '\n');
  put(dir.path(), "in/t.zip",
      zip_bytes({{.name = "bomb.V2", .content = blank_lines},
                 {.name = "good.V2", .content = real_volume("CE89146.V2")}}));
  const run_result r = run_program(dir.path(), "", volumes({"in"}));
  EXPECT_TRUE(r.exited && r.status == 1) << r.err;
  EXPECT_TRUE(r.out.starts_with(shown("FAILED  in/t.zip/bomb.V2") +
                                "  t.zip: bomb.V2: too large (stated size "))
      << r.out;
  EXPECT_NE(std::string::npos, r.out.find(" compressed bytes, beyond the limit of 100 times)"))
      << r.out;
  EXPECT_TRUE(r.out.ends_with(shown("ok  in/t.zip/good.V2  3 channels\n"))) << r.out;
}

// A volume's failed close fails it, and puts none of its outputs in place.
#ifndef CDMG2CSV_WINDOWS
TEST(LinuxOnlyVolumesGuard, AFailedCloseFailsTheVolume) {
  scratch_dir dir;
  put(dir.path(), "data/CE89146.V2", real_volume("CE89146.V2"));
  put(dir.path(), "data/CE89146.V2.json", "an old sidecar\n");
  run_options o = volumes({"data"});
  o.preload = CDMG2CSV_CLOSE_FAILS;
  const run_result r = run_program(dir.path(), "", o);
  EXPECT_TRUE(r.exited && r.status == 1) << r.err;
  EXPECT_TRUE(r.out.starts_with("FAILED  data/CE89146.V2  CE89146.V2: cannot write \"data/."))
      << r.out;
  EXPECT_EQ((std::vector<std::string>{"CE89146.V2", "CE89146.V2.json"}), names_under(dir / "data"));
  EXPECT_EQ("an old sidecar\n", read_file(dir / "data/CE89146.V2.json"));
}
#endif

#ifndef CDMG2CSV_WINDOWS
// What a worker writes on its standard error, which it writes nothing else
// to, reaches the user: a sanitizer's report, say. A worker that ends with
// the status a stop ends it with, but saying no stop, failed: the run goes
// on, and says how it ended.
TEST(LinuxOnlyVolumesGuard, AWorkersEndAndStandardErrorReachTheUser) {
  struct worker_case {
    const char* preload;
    int status;
    const char* out;
    const char* err;
  };
  const worker_case cases[] = {
      {CDMG2CSV_WORKER_SPEAKS, 0, "ok  data/CE89146.V2  3 channels\n", "a worker's word\n"},
      {CDMG2CSV_WORKER_QUITS, 1, "FAILED  data/CE89146.V2  the worker ended with status 1\n", ""},
  };
  for (const worker_case& c : cases) {
    SCOPED_TRACE(c.preload);
    scratch_dir dir;
    put(dir.path(), "data/CE89146.V2", real_volume("CE89146.V2"));
    run_options o = volumes({"-j", "1", "data"});
    o.preload = c.preload;
    const run_result r = run_program(dir.path(), "", o);
    EXPECT_TRUE(r.exited && r.status == c.status) << r.err;
    EXPECT_SAME_TEXT(c.out, r.out);
    EXPECT_SAME_TEXT(c.err, r.err);
  }
}
#endif

// --resume keeps what is current, volume by volume, and a zip's volumes
// member by member: one whose output is missing or older than its source
// is converted again, the rest kept.
TEST(VolumesGuard, ResumeConvertsAgainOnlyWhatIsNotCurrent) {
  scratch_dir dir;
  const auto before = fs::file_time_type::clock::now() - std::chrono::seconds(10);
  put(dir.path(), "in/a.V2", real_volume("CE89146.V2"));
  put(dir.path(), "in/t.zip",
      zip_bytes({{.name = "x.V2", .content = real_volume("CE89146.V2")},
                 {.name = "y.V1", .content = real_volume("CE89146.V1")}}));
  for (const char* input : {"in/a.V2", "in/t.zip"}) fs::last_write_time(dir / input, before);
  const std::vector<std::string> arguments = {"--catalog", "c.csv", "--resume", "in"};
  ASSERT_EQ(0, run_program(dir.path(), "", volumes(arguments)).status);
  fs::remove(dir / "in/a.V2.chan2.csv");
  fs::last_write_time(dir / "in/t/y.V1.json", before - std::chrono::seconds(10));
  const run_result r = run_program(dir.path(), "", volumes(arguments));
  EXPECT_TRUE(r.exited && r.status == 0) << r.err;
  EXPECT_SAME_TEXT(shown("ok  in/a.V2  3 channels\n"
                         "ok  in/t.zip/x.V2  3 channels (kept)\n"
                         "ok  in/t.zip/y.V1  3 channels\n"),
                   r.out);
  EXPECT_TRUE(fs::exists(dir / "in/a.V2.chan2.csv"));
}

#ifndef CDMG2CSV_WINDOWS
// What the reasons say: a volume that cannot be read, in a folder or named;
// a FIFO named; an empty file and a near miss of a first line, located.
TEST(LinuxOnlyVolumesGuard, ReasonsSayWhatHappened) {
  scratch_dir dir;
  put(dir.path(), "walk/CE.V2", real_volume("CE89146.V2"));
  put(dir.path(), "walk/mystery.dat", "Corrected accelerogram\n");
  put(dir.path(), "named/CE.V2", real_volume("CE89146.V2"));
  put(dir.path(), "named/empty.V2", "");
  put(dir.path(), "named/near.txt", "Corected accelerogram\r\n");
  fs::create_directories(dir / "walk/locked");
  put(dir.path(), "walk/locked/CE.V2", real_volume("CE89146.V2"));
  for (const char* unreadable : {"walk/CE.V2", "walk/mystery.dat", "named/CE.V2"})
    chmod((dir / unreadable).c_str(), 0);
  chmod((dir / "walk/locked").c_str(), 0);
  ASSERT_EQ(0, mkfifo((dir / "named/fifo.V2").c_str(), 0666));
  run_options o =
      volumes({"walk", "named/CE.V2", "named/fifo.V2", "named/empty.V2", "named/near.txt"});
  o.unprivileged = true;
  const run_result r = run_program(dir.path(), "", o);
  chmod((dir / "walk/locked").c_str(), 0755);
  EXPECT_TRUE(r.exited && r.status == 1) << r.status << " " << r.err;
  EXPECT_SAME_TEXT(
      shown("FAILED  walk/CE.V2  CE.V2: cannot read: Permission denied\n"
            "FAILED  walk/locked  cannot read: Permission denied\n"
            "FAILED  walk/mystery.dat  cannot read: Permission denied\n"
            "FAILED  named/CE.V2  CE.V2: cannot read: Permission denied\n"
            "FAILED  named/fifo.V2  not a regular file: a FIFO\n"
            "FAILED  named/empty.V2  empty.V2: not a volume: the file is empty\n"
            "FAILED  named/near.txt  near.txt:1: not a volume: its first line starts "
            "none of the layouts "
            "read (V1, V2, RAW, V3, V0c, V1c, V2c, V3c, SMC, AT2, VT2, DT2), found \"Corected "
            "accelerogram\"\n"),
      r.out);
}

// Links in a walked folder: one to a volume is an input of its own, its
// outputs beside it; one to a folder is not followed, and says so; one to
// nothing is passed over, and says so.
TEST(LinuxOnlyVolumesGuard, LinksInAFolderAreToldOf) {
  scratch_dir dir;
  put(dir.path(), "tree/real.V2", real_volume("CE89146.V2"));
  put(dir.path(), "outside/CE.V2", real_volume("CE89146.V2"));
  fs::create_symlink("real.V2", dir / "tree/0link.V2");
  fs::create_directory_symlink("../outside", dir / "tree/ext");
  fs::create_symlink("gone.V2", dir / "tree/dangling.V2");
  const run_result r = run_program(dir.path(), "", volumes({"tree"}));
  EXPECT_TRUE(r.exited && r.status == 0) << r.status << " " << r.err;
  EXPECT_SAME_TEXT(
      "ok  tree/0link.V2  3 channels\n"
      "ok  tree/real.V2  3 channels\n"
      "passed over 2 files that are not volumes: tree/dangling.V2, tree/ext\n",
      r.out);
  EXPECT_TRUE(fs::exists(dir / "tree/0link.V2.json"));
  EXPECT_TRUE(fs::exists(dir / "tree/real.V2.json"));
  EXPECT_FALSE(fs::exists(dir / "outside/CE.V2.json"));
}

// A zip's member is written through no link already in its folder, and
// nothing is written outside it.
TEST(LinuxOnlyVolumesGuard, NothingIsWrittenThroughALinkInAZipsFolder) {
  scratch_dir dir;
  put(dir.path(), "in/t.zip",
      zip_bytes({{.name = "sub/CE.V2", .content = real_volume("CE89146.V2")},
                 {.name = "ok.V2", .content = real_volume("CE89146.V2")}}));
  fs::create_directories(dir / "elsewhere");
  fs::create_directories(dir / "in/t");
  fs::create_directory_symlink("../../elsewhere", dir / "in/t/sub");
  const run_result r = run_program(dir.path(), "", volumes({"in"}));
  EXPECT_TRUE(r.exited && r.status == 1) << r.err;
  EXPECT_SAME_TEXT(
      shown(
          "ok  in/t.zip/ok.V2  3 channels\n"
          "FAILED  in/t.zip/sub/CE.V2  cannot write into in/t/sub: a link, which would lead out of "
          "the archive's folder\n"
          "passed over 1 file that is not a volume: in/t/sub\n"),
      r.out);
  EXPECT_TRUE(fs::is_empty(dir / "elsewhere"));
}

// Whether the process has come to catch `signal`, as its handlers are
// installed; false after some ten seconds.
bool catches(pid_t pid, int signal) {
  for (int k = 0; k < 1000; ++k) {
    const std::string status = read_file("/proc/" + std::to_string(pid) + "/status");
    const std::size_t at = status.find("SigCgt:");
    if (at != std::string::npos &&
        (std::stoull(status.substr(at + 7), nullptr, 16) >> (signal - 1) & 1) != 0)
      return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return false;
}

// A FIFO named as the catalog, with no reader: the run waits for one, and a
// stop ends the wait at once, --resume or not.
TEST(LinuxOnlyVolumesGuard, AStopEndsTheWaitForTheCatalogsReader) {
  for (const bool resume : {false, true}) {
    SCOPED_TRACE(resume);
    scratch_dir dir;
    put(dir.path(), "data/CE89146.V2", real_volume("CE89146.V2"));
    ASSERT_EQ(0, mkfifo((dir / "c.csv").c_str(), 0666));
    std::vector<std::string> arguments = {"--catalog", "c.csv", "data"};
    if (resume) arguments.insert(arguments.begin(), "--resume");
    live_program p = start_program(dir.path(), volumes(arguments));
    ASSERT_TRUE(catches(p.pid, SIGTERM));
    kill(p.pid, SIGTERM);
    const run_result r = wait_program(p, 5);
    EXPECT_FALSE(r.timed_out);
    EXPECT_TRUE(r.exited && r.status == 1) << r.status;
    EXPECT_SAME_TEXT("cdmg2csv-volumes: interrupted; no volume was converted\n", r.err);
    EXPECT_FALSE(fs::exists(dir / "data/CE89146.V2.json"));
  }
}

// A FIFO catalog whose reader does not read: the run waits on it, and a
// stop ends the wait.
TEST(LinuxOnlyVolumesGuard, AStopEndsTheWaitForAStalledCatalogReader) {
  scratch_dir dir;
  put(dir.path(), "data/CE89146.V2", real_volume("CE89146.V2"));
  // Rows enough to fill a pipe many times: one for each file passed over.
  for (int k = 0; k < 3000; ++k)
    put(dir.path(), "data/notes/n" + std::to_string(k) + ".txt", "x\n");
  ASSERT_EQ(0, mkfifo((dir / "c.csv").c_str(), 0666));
  const int reader = open((dir / "c.csv").c_str(), O_RDONLY | O_NONBLOCK);
  ASSERT_GE(reader, 0);
  run_options o = volumes({"--catalog", "c.csv", "data"});
  live_program p = start_program(dir.path(), o);
  std::this_thread::sleep_for(std::chrono::seconds(2));
  ASSERT_TRUE(catches(p.pid, SIGTERM));
  kill(p.pid, SIGTERM);
  const run_result r = wait_program(p, 5);
  close(reader);
  EXPECT_FALSE(r.timed_out);
  EXPECT_TRUE(r.exited && r.status == 1) << r.status << " " << r.err;
}

// A stop while a worker reads a zip removes what the run made, never a
// file of the user's in the zip's folder.
TEST(LinuxOnlyVolumesGuard, AStopRemovesOnlyWhatTheRunMade) {
  scratch_dir dir;
  put(dir.path(), "in/t.zip", zip_bytes({{.name = "CE.V2", .content = real_volume("CE89146.V2")}}));
  put(dir.path(), "in/t/.mine.partial", "the user's own\n");
  put(dir.path(), "in/t/.CE.V2.json.partial.bak", "the user's too\n");
  const run_result r = stopped_while_held(dir.path(), "in/t.zip", volumes({"in"}), SIGINT);
  EXPECT_TRUE(r.exited && r.status == 1) << r.status;
  EXPECT_SAME_TEXT(shown("INTERRUPTED  in/t.zip\n"
                         "passed over 1 file that is not a volume: in/t/.CE.V2.json.partial.bak\n"),
                   r.out);
  EXPECT_EQ("the user's own\n", read_file(dir / "in/t/.mine.partial"));
  EXPECT_EQ("the user's too\n", read_file(dir / "in/t/.CE.V2.json.partial.bak"));
}

// A stop in a --resume run keeps the old catalog's rows of the volumes it
// did not reach: the next --resume keeps them still. The run is held at
// the first volume, and stopped with the rest waiting behind it.
TEST(LinuxOnlyVolumesGuard, AStoppedResumeKeepsWhatItDidNotReach) {
  scratch_dir dir;
  const auto before = fs::file_time_type::clock::now() - std::chrono::seconds(10);
  std::vector<std::string> volumes_in_order = {"data/a/CE.V2"};
  for (int k = 10; k < 40; ++k) volumes_in_order.push_back("data/d" + std::to_string(k) + "/CE.V2");
  for (const std::string& v : volumes_in_order) {
    put(dir.path(), v, real_volume("CE89146.V2"));
    fs::last_write_time(dir / v, before);
  }
  const std::vector<std::string> arguments = {"-j", "1", "--catalog", "c.csv", "--resume", "data"};
  ASSERT_EQ(0, run_program(dir.path(), "", volumes(arguments)).status);
  fs::last_write_time(dir / "data/a/CE.V2",
                      fs::file_time_type::clock::now() + std::chrono::seconds(10));
  const run_result r = stopped_while_held(dir.path(), "data/a/CE.V2", volumes(arguments), SIGINT);
  EXPECT_TRUE(r.out.starts_with("INTERRUPTED  data/a/CE.V2\n")) << r.out;
  EXPECT_LT(std::count(r.out.begin(), r.out.end(), '\n'), 30) << "every volume was reached";
  const std::string catalog = read_file(dir / "c.csv");
  for (std::size_t k = 1; k < volumes_in_order.size(); ++k)
    EXPECT_NE(std::string::npos, catalog.find("\n" + volumes_in_order[k] + ",1,,360 Deg,89146,ok,"))
        << volumes_in_order[k];
  const run_result again = run_program(dir.path(), "", volumes(arguments));
  EXPECT_TRUE(again.out.starts_with("ok  data/a/CE.V2  3 channels\n")) << again.out;
  EXPECT_EQ(30, std::count(again.out.begin(), again.out.end(), '(')) << again.out;
}

// Whatever moment a stop comes at, each volume's outputs are all those of
// an earlier run or all new: never a new table beside old ones.
TEST(LinuxOnlyVolumesGuard, AStopLeavesEachVolumesOutputsAllOldOrAllNew) {
  const std::string v2 = real_volume("CE89146.V2");
  std::mt19937 random(20261215);
  for (int trial = 0; trial < 60; ++trial) {
    SCOPED_TRACE(trial);
    scratch_dir dir;
    const std::vector<std::string> outputs = {".chan1.csv", ".chan2.csv", ".chan3.csv", ".json"};
    for (int v = 0; v < 4; ++v) {
      const std::string volume = "data/v" + std::to_string(v) + ".V2";
      put(dir.path(), volume, v2);
      for (const std::string& o : outputs) put(dir.path(), volume + o, "old\n");
    }
    run_options o = volumes({"-j", "2", "data"});
    o.own_process_group = true;
    live_program p = start_program(dir.path(), o);
    std::this_thread::sleep_for(std::chrono::microseconds(random() % 120000));
    kill(-p.pid, SIGINT);
    const run_result r = wait_program(p, 10);
    ASSERT_FALSE(r.timed_out);
    for (int v = 0; v < 4; ++v) {
      const std::string volume = "data/v" + std::to_string(v) + ".V2";
      int old = 0;
      for (const std::string& output : outputs)
        old += read_file(dir / (volume + output)) == "old\n";
      EXPECT_TRUE(old == 0 || old == 4) << volume << ": " << old << " old outputs of 4\n" << r.out;
    }
    for (const std::string& name : names_under(dir / "data"))
      EXPECT_FALSE(name.ends_with(".partial")) << name;
  }
}
#endif

}  // namespace
}  // namespace cdmg2csv::testing
