// cdmg2csv-volumes run as a user runs it, on the real volumes of the
// archive and on copies edited to fail: the lines, exit statuses, tables,
// sidecars and catalog it leaves, and what it leaves of a volume that fails.
#include <gtest/gtest.h>
#include <signal.h>

#include <filesystem>
#include <regex>
#include <thread>

#include "end_to_end/batch_runs.h"
#include "end_to_end/program.h"
#include "zip/zip_writer.h"

namespace cdmg2csv::testing {
namespace {

namespace fs = std::filesystem;

// The volume with its `line`th line (1-based) given `columns` from `from`
// (1-based) on replaced by `text`.
std::string edited(const std::string& volume, int line, std::size_t from, const std::string& text) {
  std::size_t at = 0;
  for (int k = 1; k < line; ++k) at = volume.find('\n', at) + 1;
  std::string copy = volume;
  copy.replace(at + from - 1, text.size(), text);
  return copy;
}

// Every file under `dir` whose name holds `part`.
std::vector<std::string> files_holding(const std::string& dir, const std::string& part) {
  std::vector<std::string> found;
  for (const auto& e : fs::recursive_directory_iterator(dir))
    if (e.path().filename().string().find(part) != std::string::npos)
      found.push_back(e.path().filename().string());
  std::sort(found.begin(), found.end());
  return found;
}

// A folder of mixed files, as a download leaves it: volumes of several
// families at two depths, spectra beside them, a readme, which is passed
// over and listed, and notes named as a data file, which fail by name.
TEST(Volumes, AFolderOfMixedFiles) {
  scratch_dir dir;
  put(dir.path(), "data/a/CE89146.V1", real_volume("CE89146.V1"));
  put(dir.path(), "data/a/CE89146.V2", real_volume("CE89146.V2"));
  put(dir.path(), "data/a/README.txt", "Station 89146\n");
  put(dir.path(), "data/a/CE89146.V3", real_format_file("CE89146.V3"));
  put(dir.path(), "data/a/notes.v3c", "Spectra to follow\n");
  put(dir.path(), "data/b/NP1795-n.305.v0c", real_format_file("NP1795-n.305.v0c"));
  put(dir.path(), "data/b/deeper/NEWPORT.RAW", real_volume("NEWPORT.RAW"));
  put(dir.path(), "data/ce36456p_CE36456.V2", real_volume("ce36456p_CE36456.V2"));
  const run_result r = run_program(dir.path(), "", volumes({"--catalog", "catalog.csv", "data"}));
  EXPECT_TRUE(r.exited && r.status == 1) << r.status << " " << r.err;
  EXPECT_SAME_TEXT(
      shown("ok  data/a/CE89146.V1  3 channels\n"
            "ok  data/a/CE89146.V2  3 channels\n"
            "ok  data/a/CE89146.V3  3 channels\n"
            "FAILED  data/a/notes.v3c  notes.v3c:1: not a volume: its first line starts none "
            "of the layouts read (V1, V2, RAW, V3, V0c, V1c, V2c, V3c, SMC, AT2, VT2, DT2), found "
            "\"Spectra to follow\"\n"
            "ok  data/b/NP1795-n.305.v0c  3 channels\n"
            "ok  data/b/deeper/NEWPORT.RAW  3 channels\n"
            "ok  data/ce36456p_CE36456.V2  3 channels\n"
            "passed over 1 file that is not a volume: data/a/README.txt\n"),
      r.out);
  EXPECT_EQ("", r.err);
  EXPECT_EQ((std::vector<std::string>{
                "CE89146.V1", "CE89146.V1.chan1.csv", "CE89146.V1.chan2.csv",
                "CE89146.V1.chan3.csv", "CE89146.V1.json", "CE89146.V2", "CE89146.V2.chan1.csv",
                "CE89146.V2.chan2.csv", "CE89146.V2.chan3.csv", "CE89146.V2.json", "CE89146.V3",
                "CE89146.V3.chan1.csv", "CE89146.V3.chan2.csv", "CE89146.V3.chan3.csv",
                "CE89146.V3.json", "README.txt", "notes.v3c"}),
            files_holding(dir / "data/a", ""));
  EXPECT_TRUE(files_holding(dir.path(), ".partial").empty());
  // The first rows, as the volumes write them: V1 channel 1 starts
  // ".000010  .000010 -.000007" in g at 200 samples a second.
  const std::string v1 = read_file(dir / "data/a/CE89146.V1.chan1.csv");
  EXPECT_TRUE(
      v1.starts_with("time_s,acceleration_g\n0.000,0.000010\n0.005,0.000010\n"
                     "0.010,-0.000007\n"))
      << v1.substr(0, 80);
  // Spectra: a row per period, a column per array and damping, as written.
  const std::string v3 = read_file(dir / "data/a/CE89146.V3.chan1.csv");
  EXPECT_TRUE(v3.starts_with(
      "period_s,fourier_amplitude_in_s,sd_in_damping_0.05,sv_in_s_damping_0.05,"
      "sa_g_damping_0.05,pssv_in_s_damping_0.05,ttsd_s_damping_0.05,ttsv_s_damping_0.05,"
      "ttsa_s_damping_0.05\n"
      "0.040,0.000E+00,0.131E-02,0.566E-01,0.838E-01,0.206E+00,0.306E+02,0.306E+02,0.306E+02\n"))
      << v3.substr(0, 300);
  const std::string catalog = read_output(dir / "catalog.csv");
  EXPECT_TRUE(catalog.starts_with(
      "volume,channel,station_channel,orientation,station,status,points,dt,units,peak,"
      "time_of_peak,stated_peak,stated_time,check,reason,dampings\n" +
      shown("data/a/CE89146.V1") +
      ",1,,360 Deg,89146,ok,13200,0.005,g,0.079180,30.590,0.079,30.590,,,\n"))
      << catalog;
  // A row per channel, and one for each file failed or passed over, in path order.
  EXPECT_NE(std::string::npos, catalog.find("\n" + shown("data/a/notes.v3c") +
                                            ",,,,,failed,,,,,,,,,\"notes.v3c:1: not a volume"))
      << catalog;
  EXPECT_NE(std::string::npos,
            catalog.find("\n" + shown("data/a/README.txt") +
                         ",,,,,passed over,,,,,,,,,\"README.txt:1: not a volume"))
      << catalog;
  // The raw counts' channels, every check passing: the stated peak is a magnitude.
  EXPECT_NE(std::string::npos,
            catalog.find("\n" + shown("data/b/NP1795-n.305.v0c") +
                         ",3,,Up,1795,ok,20000,0.005,counts,-2378684,46.310,2378684.000000,"
                         "46.310000,,,\n"))
      << catalog;
  // Spectra: a row per channel, of its periods and dampings.
  EXPECT_NE(std::string::npos, catalog.find("\n" + shown("data/a/CE89146.V3") +
                                            ",1,,360 Deg,89146,ok,78,,in_s,,,,,,,0.05\n"))
      << catalog;
  EXPECT_EQ(21, std::count(catalog.begin(), catalog.end(), '\n'));
}

TEST(Volumes, Misuse) {
  struct misuse_case {
    std::vector<std::string> arguments;
    std::string message;
  };
  const misuse_case cases[] = {
      {{}, "takes one or more volumes or folders (see cdmg2csv-volumes --help)"},
      {{"nowhere"}, "no file or folder nowhere"},
      {{"-j", "0", "v"}, "-j takes a number of conversions from 1 to 256"},
      {{"--resume", "v"}, "--resume needs --catalog FILE"},
      {{"--fast", "v"}, "unknown option --fast (see cdmg2csv-volumes --help)"},
      {{"--catalog", "v/CE89146.V2", "v"}, "--catalog v/CE89146.V2 names a volume"},
      {{"--catalog", "v/CE89146.V2.chan2.csv", "v"},
       "--catalog v/CE89146.V2.chan2.csv names a table of the run"},
      {{"--catalog", "v/CE89146.V2.json", "v"},
       "--catalog v/CE89146.V2.json names a sidecar of the run"},
      {{"--catalog", "v/event.zip", "v/event.zip"}, "--catalog v/event.zip names an archive"},
      {{"--catalog", "v/event/CHAN01.V2.chan1.csv", "v/event.zip"},
       "--catalog v/event/CHAN01.V2.chan1.csv names a file where the volumes of " +
           shown("v/event.zip") + " go"},
  };
  scratch_dir dir;
  put(dir.path(), "v/CE89146.V2", real_volume("CE89146.V2"));
  const std::vector<std::uint8_t> event =
      zip::testing::make_zip({{.name = "CHAN01.V2", .content = real_volume("CE89146.V2")}}).bytes;
  put(dir.path(), "v/event.zip", std::string(event.begin(), event.end()));
  for (const misuse_case& c : cases) {
    SCOPED_TRACE(c.message);
    const run_result r = run_program(dir.path(), "", volumes(c.arguments));
    EXPECT_TRUE(r.exited && r.status == 2) << "status " << r.status << ", signal " << r.signal;
    EXPECT_EQ("", r.out);
    EXPECT_SAME_TEXT("cdmg2csv-volumes: " + c.message + "\n", r.err);
    EXPECT_FALSE(fs::exists(dir / "v/CE89146.V2.json")) << "a volume was converted";
  }
}

// Folders and zips named beyond ASCII (accents, an en dash, curly quotes),
// by a relative and by an absolute path: every output is made under the
// names as given, and the lines and catalog show one separator throughout.
TEST(Volumes, NamesBeyondAsciiConvert) {
  const std::string folder =
      "Donn\xc3\xa9"
      "es \xe2\x80\x93 \xc3\xa9t\xc3\xa9";
  const std::string archive =
      "\xe2\x80\x98"
      "f\xc3\xaate\xe2\x80\x99";
  for (const bool absolute : {false, true}) {
    SCOPED_TRACE(absolute);
    scratch_dir dir;
    put(dir.path(), folder + "/CE89146.V2", real_volume("CE89146.V2"));
    const std::vector<std::uint8_t> zip =
        zip::testing::make_zip({{.name = "NEWPORT.RAW", .content = real_volume("NEWPORT.RAW")}})
            .bytes;
    put(dir.path(), folder + "/" + archive + ".zip", std::string(zip.begin(), zip.end()));
    const std::string path = absolute ? dir / folder : folder;
    const run_result r = run_program(dir.path(), "", volumes({"--catalog", "c.csv", path}));
    EXPECT_TRUE(r.exited && r.status == 0) << r.status << " " << r.out << r.err;
    EXPECT_SAME_TEXT(shown("ok  " + path + "/CE89146.V2  3 channels\n" + "ok  " + path + "/" +
                           archive + ".zip/NEWPORT.RAW  3 channels\n"),
                     r.out);
    for (const std::string& output : std::vector<std::string>{
             "CE89146.V2.chan1.csv", "CE89146.V2.json", archive + "/NEWPORT.RAW.chan3.csv",
             archive + "/NEWPORT.RAW.json"})
      EXPECT_TRUE(fs::exists(dir / (folder + "/" + output))) << output;
    const std::string catalog = read_output(dir / "c.csv");
    EXPECT_NE(std::string::npos,
              catalog.find("\n" + shown(path + "/" + archive + ".zip/NEWPORT.RAW") + ",1,"))
        << catalog;
  }
}

TEST(Volumes, HelpAndVersion) {
  scratch_dir dir;
  const run_result help = run_program(dir.path(), "", volumes({"--help"}));
  EXPECT_TRUE(help.exited && help.status == 0);
  EXPECT_TRUE(
      help.out.starts_with("Usage: cdmg2csv-volumes [-j N] [--catalog FILE] [--resume] PATH...\n"))
      << help.out;
  const run_result version = run_program(dir.path(), "", volumes({"--version"}));
  EXPECT_TRUE(version.exited && version.status == 0);
  EXPECT_EQ("cdmg2csv-volumes 1.0.0\n", version.out);
}

// Volumes that cannot be read whole fail with the file, line and columns
// and the text found; nothing of theirs is left, not even a temporary, an
// old table stays as it was, and the other volumes go on.
TEST(Volumes, AFailedVolumeSaysWhereAndLeavesNothing) {
  const std::string v2 = real_volume("CE89146.V2");
  struct failure_case {
    const char* name;
    std::string volume;
    std::string line;
  };
  const failure_case cases[] = {
      {"a corrupt field", edited(v2, 1549, 21, "  1.2x3   "),
       "FAILED  data/CE89146.V2  CE89146.V2:1549:21-30: expected a number, found \"  1.2x3   \"\n"},
      // Inside the first channel's acceleration.
      {"cut short", v2.substr(0, v2.size() / 6), ""},
      // A COSMOS file read under this name: two channels whole, the third broken.
      {"a COSMOS record broken in its third channel",
       edited(real_format_file("CE23837.V1C"), 3490, 10, "  .00x012"),
       "FAILED  data/CE89146.V2  CE89146.V2:3490:10-18: expected a number, found \"  .00x012\"\n"},
      {"not a volume, given by name", "Station notes\n",
       "FAILED  data/CE89146.V2  CE89146.V2:1: not a volume: its first line starts none of the "
       "layouts read (V1, V2, RAW, V3, V0c, V1c, V2c, V3c, SMC, AT2, VT2, DT2), found \"Station "
       "notes\"\n"},
  };
  for (const failure_case& c : cases) {
    SCOPED_TRACE(c.name);
    scratch_dir dir;
    put(dir.path(), "data/CE89146.V2", c.volume);
    put(dir.path(), "data/CE89146.V2.chan1.csv", "an old table\n");
    put(dir.path(), "data/NEWPORT.RAW", real_volume("NEWPORT.RAW"));
    const run_result r = run_program(
        dir.path(), "", volumes({"--catalog", "c.csv", "data/CE89146.V2", "data/NEWPORT.RAW"}));
    EXPECT_TRUE(r.exited && r.status == 1) << r.status << " " << r.err;
    const std::string failed = r.out.substr(0, r.out.find('\n') + 1);
    if (!c.line.empty()) {
      EXPECT_SAME_TEXT(shown(c.line), failed);
    } else {
      EXPECT_TRUE(failed.starts_with(shown("FAILED  data/CE89146.V2  CE89146.V2:"))) << failed;
    }
    EXPECT_TRUE(r.out.ends_with(shown("ok  data/NEWPORT.RAW  3 channels\n"))) << r.out;
    EXPECT_EQ("an old table\n", read_file(dir / "data/CE89146.V2.chan1.csv").substr(0, 80));
    EXPECT_EQ((std::vector<std::string>{"CE89146.V2", "CE89146.V2.chan1.csv"}),
              files_holding(dir / "data", "CE89146"));
    EXPECT_TRUE(files_holding(dir.path(), ".partial").empty());
    EXPECT_NE(std::string::npos,
              read_file(dir / "c.csv").find(shown("data/CE89146.V2") + ",,,,,failed,"));
  }
}

// The catalog's checks, against the volume's own header: a stated peak
// edited, and a stated count edited. The channel is converted all the
// same, and the line says what differs.
TEST(Volumes, ChecksFireOnAnEditedHeader) {
  const std::string v1 = real_volume("CE89146.V1");
  struct check_case {
    const char* name;
    std::string volume;
    std::string check;
  };
  const check_case cases[] = {
      // "Max  =   .079 g , at  30.590 sec." made .097.
      {"stated peak", std::regex_replace(v1, std::regex("Max  =   .079 g"), "Max  =   .097 g"),
       "peak"},
      // The first count line's 13200 made 13000: more values than stated.
      {"stated count",
       std::regex_replace(v1, std::regex(" 13200 Accelerogram points"),
                          " 13000 Accelerogram points", std::regex_constants::format_first_only),
       "points"},
  };
  for (const check_case& c : cases) {
    SCOPED_TRACE(c.name);
    scratch_dir dir;
    put(dir.path(), "data/CE89146.V1", c.volume);
    const run_result r = run_program(dir.path(), "", volumes({"--catalog", "c.csv", "data"}));
    EXPECT_TRUE(r.out.starts_with(shown("ok  data/CE89146.V1") + "  3 channels  (channel 1: "))
        << r.out;
    EXPECT_NE(std::string::npos, r.out.find(c.check)) << r.out;
    // The row's check column (the last but two) holds what the line says.
    const std::string catalog = read_file(dir / "c.csv");
    const std::string row = catalog.substr(catalog.find(shown("data/CE89146.V1") + ",1,"));
    const std::string line = row.substr(0, row.find('\n'));
    EXPECT_FALSE(line.ends_with(",,,")) << line;
    EXPECT_NE(std::string::npos, line.find(c.check)) << line;
    EXPECT_TRUE(fs::exists(dir / "data/CE89146.V1.chan1.csv"));
  }
}

// A second run with --resume keeps what is converted and unchanged, and
// converts again a volume newer than its outputs.
TEST(Volumes, ResumeKeepsWhatIsCurrent) {
  scratch_dir dir;
  const auto before = fs::file_time_type::clock::now() - std::chrono::seconds(10);
  for (const char* name : {"CE89146.V2", "NEWPORT.RAW"}) {
    put(dir.path(), std::string("data/") + name, real_volume(name));
    fs::last_write_time(dir / (std::string("data/") + name), before);
  }
  const std::vector<std::string> arguments = {"--catalog", "c.csv", "--resume", "data"};
  ASSERT_EQ(0, run_program(dir.path(), "", volumes(arguments)).status);
  const std::string first_catalog = read_file(dir / "c.csv");
  fs::last_write_time(dir / "data/NEWPORT.RAW",
                      fs::file_time_type::clock::now() + std::chrono::seconds(10));
  const run_result r = run_program(dir.path(), "", volumes(arguments));
  EXPECT_TRUE(r.exited && r.status == 0) << r.err;
  EXPECT_SAME_TEXT(
      shown("ok  data/CE89146.V2  3 channels (kept)\nok  data/NEWPORT.RAW  3 channels\n"), r.out);
  EXPECT_SAME_TEXT(first_catalog, read_file(dir / "c.csv"));
}

#ifndef CDMG2CSV_WINDOWS
// A stop while a volume is being converted: it is listed as interrupted,
// never failed, its outputs are not touched, and nothing starts after it.
// The conversion is held where it opens the volume, which the test holds:
// the search judges a file named as a volume is by its name, without
// opening it.
TEST(LinuxOnlyVolumes, AStopIsAStop) {
  for (const int signal : {SIGINT, SIGTERM}) {
    SCOPED_TRACE(signal);
    scratch_dir dir;
    put(dir.path(), "data/a/CE89146.V2", real_volume("CE89146.V2"));
    put(dir.path(), "data/b/CE89146.V2", real_volume("CE89146.V2"));
    put(dir.path(), "data/b/CE89146.V2.chan1.csv", "an old table\n");
    put(dir.path(), "data/c/CE89146.V2", real_volume("CE89146.V2"));
    held_file held(dir / "data/b/CE89146.V2");
    ASSERT_TRUE(held.held());
    run_options o = volumes({"-j", "1", "--catalog", "c.csv", "data"});
    o.own_process_group = true;
    live_program p = start_program(dir.path(), o);
    ASSERT_TRUE(wait_for_output(p, "ok  data/a/CE89146.V2"));
    ASSERT_TRUE(held.wait_until_wanted());
    kill(signal == SIGINT ? -p.pid : p.pid, signal);
    const run_result r = wait_program(p, 10);
    held.release();
    EXPECT_TRUE(r.exited && r.status == 1) << r.status << " " << r.signal;
    EXPECT_SAME_TEXT(shown("ok  data/a/CE89146.V2  3 channels\nINTERRUPTED  data/b/CE89146.V2\n"),
                     r.out);
    EXPECT_SAME_TEXT("cdmg2csv-volumes: interrupted; the volumes not listed were not converted\n",
                     r.err);
    EXPECT_EQ("an old table\n", read_file(dir / "data/b/CE89146.V2.chan1.csv"));
    EXPECT_FALSE(fs::exists(dir / "data/c/CE89146.V2.json"));
    EXPECT_TRUE(files_holding(dir.path(), ".partial").empty());
    EXPECT_NE(std::string::npos,
              read_file(dir / "c.csv").find(shown("data/b/CE89146.V2") + ",,,,,interrupted,"));
  }
}
#endif

}  // namespace
}  // namespace cdmg2csv::testing
