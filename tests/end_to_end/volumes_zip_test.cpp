// cdmg2csv-volumes on the archive's zips, made here from the real volumes:
// a zip's volumes convert to the same tables, sidecars and catalog rows as
// the volumes unzipped, however the zip holds them, and every hostile
// member is refused with the archive and the member named, nothing written
// for it.
#include <gtest/gtest.h>

#include <filesystem>

#include "end_to_end/batch_runs.h"
#include "end_to_end/program.h"
#include "zip/zip_writer.h"

namespace cdmg2csv::testing {
namespace {

namespace fs = std::filesystem;
using zip::testing::test_member;
using zip::testing::zip_bytes;

// Every file under `dir`, by its path there, with its bytes.
std::map<std::string, std::string> files_under(const std::string& dir) {
  std::map<std::string, std::string> files;
  for (const auto& e : fs::recursive_directory_iterator(dir))
    if (e.is_regular_file())
      files[fs::relative(e.path(), dir).generic_string()] = read_file(e.path().string());
  return files;
}

// The catalog without the volume column's start up to `prefix`, so that a
// zip's rows and the unzipped volumes' rows compare.
std::string rows_after(const std::string& catalog, const std::string& prefix) {
  std::string rows;
  std::size_t at = catalog.find('\n') + 1;
  while (at < catalog.size()) {
    const std::size_t end = catalog.find('\n', at);
    const std::string row = catalog.substr(at, end - at + 1);
    rows += row.starts_with(prefix) ? row.substr(prefix.size()) : "<" + row;
    at = end + 1;
  }
  return rows;
}

// A processed station zip, deflated, with volumes of every family, spectra
// beside them, a readme and a folder, and an event zip of it, stored, with one more station zip
// inside it: two deep.
TEST(VolumesZip, SameTablesAsTheVolumesUnzipped) {
  scratch_dir dir;
  put(dir.path(), "plain/sta/CHAN001.V2", real_volume("CE89146.V2"));
  put(dir.path(), "plain/CE89146.V1", real_volume("CE89146.V1"));
  put(dir.path(), "plain/sta/NEWPORT.RAW", real_volume("NEWPORT.RAW"));
  put(dir.path(), "plain/sta/CE23837.V1C", real_format_file("CE23837.V1C"));
  put(dir.path(), "plain/sta/CHAN001.V3", real_format_file("CE89146.V3"));
  put(dir.path(), "plain/sta/0111a.smc", real_format_file("0111a.smc"));
  put(dir.path(), "plain/sta/RSN763_LOMAP_GIL067.AT2", real_format_file("RSN763_LOMAP_GIL067.AT2"));
  const run_result plain =
      run_program(dir.path(), "", volumes({"--catalog", "plain.csv", "plain"}));
  ASSERT_EQ(0, plain.status) << plain.err;

  const std::string station = zip_bytes({
      {.name = "CE89146.V1", .content = real_volume("CE89146.V1"), .method = 8},
      {.name = "sta/CHAN001.V2", .content = real_volume("CE89146.V2"), .method = 8},
      {.name = "sta/CE23837.V1C", .content = real_format_file("CE23837.V1C"), .method = 8},
      {.name = "sta/CHAN001.V3", .content = real_format_file("CE89146.V3"), .method = 8},
      {.name = "sta/0111a.smc", .content = real_format_file("0111a.smc"), .method = 8},
      {.name = "sta/RSN763_LOMAP_GIL067.AT2",
       .content = real_format_file("RSN763_LOMAP_GIL067.AT2"),
       .method = 8},
      {.name = "sta/readme.txt", .content = "Station notes\n", .method = 0},
      {.name = "sta/NEWPORT.RAW", .content = real_volume("NEWPORT.RAW"), .method = 0},
  });
  const std::string inner = zip_bytes({{.name = "deep.zip", .content = station, .method = 8}});
  put(dir.path(), "in/station.zip", station);
  put(dir.path(), "in/event.zip",
      zip_bytes({{.name = "st1.zip", .content = station, .method = 0},
                 {.name = "st2.zip", .content = inner, .method = 8}}));
  const run_result zipped = run_program(dir.path(), "", volumes({"--catalog", "zip.csv", "in"}));
  EXPECT_TRUE(zipped.exited && zipped.status == 0) << zipped.err;
  EXPECT_SAME_TEXT(
      shown("ok  in/event.zip/st1.zip/CE89146.V1  3 channels\n"
            "ok  in/event.zip/st1.zip/sta/0111a.smc  1 channel\n"
            "ok  in/event.zip/st1.zip/sta/CE23837.V1C  3 channels\n"
            "ok  in/event.zip/st1.zip/sta/CHAN001.V2  3 channels\n"
            "ok  in/event.zip/st1.zip/sta/CHAN001.V3  3 channels\n"
            "ok  in/event.zip/st1.zip/sta/NEWPORT.RAW  3 channels\n"
            "ok  in/event.zip/st1.zip/sta/RSN763_LOMAP_GIL067.AT2  1 channel\n"
            "ok  in/event.zip/st2.zip/deep.zip/CE89146.V1  3 channels\n"
            "ok  in/event.zip/st2.zip/deep.zip/sta/0111a.smc  1 channel\n"
            "ok  in/event.zip/st2.zip/deep.zip/sta/CE23837.V1C  3 channels\n"
            "ok  in/event.zip/st2.zip/deep.zip/sta/CHAN001.V2  3 channels\n"
            "ok  in/event.zip/st2.zip/deep.zip/sta/CHAN001.V3  3 channels\n"
            "ok  in/event.zip/st2.zip/deep.zip/sta/NEWPORT.RAW  3 channels\n"
            "ok  in/event.zip/st2.zip/deep.zip/sta/RSN763_LOMAP_GIL067.AT2  1 channel\n"
            "ok  in/station.zip/CE89146.V1  3 channels\n"
            "ok  in/station.zip/sta/0111a.smc  1 channel\n"
            "ok  in/station.zip/sta/CE23837.V1C  3 channels\n"
            "ok  in/station.zip/sta/CHAN001.V2  3 channels\n"
            "ok  in/station.zip/sta/CHAN001.V3  3 channels\n"
            "ok  in/station.zip/sta/NEWPORT.RAW  3 channels\n"
            "ok  in/station.zip/sta/RSN763_LOMAP_GIL067.AT2  1 channel\n"
            "passed over 3 files that are not volumes: in/event.zip/st1.zip/sta/readme.txt, "
            "in/event.zip/st2.zip/deep.zip/sta/readme.txt, in/station.zip/sta/readme.txt\n"),
      zipped.out);
  std::map<std::string, std::string> expected = files_under(dir / "plain");
  for (const char* volume : {"CE89146.V1", "sta/CHAN001.V2", "sta/NEWPORT.RAW", "sta/CE23837.V1C",
                             "sta/CHAN001.V3", "sta/0111a.smc", "sta/RSN763_LOMAP_GIL067.AT2"})
    expected.erase(volume);
  for (const char* folder : {"in/station", "in/event/st1", "in/event/st2/deep"}) {
    SCOPED_TRACE(folder);
    EXPECT_EQ(expected, files_under(dir / folder));
  }
  const std::string plain_rows = rows_after(read_file(dir / "plain.csv"), shown("plain/"));
  std::string zip_catalog = read_file(dir / "zip.csv");
  // The readme, listed as passed over, which the unzipped folder lacks.
  const std::string passed = shown("in/event.zip/st1.zip/sta/readme.txt") + ",,,,,passed over,";
  const std::size_t passed_at = zip_catalog.find(passed);
  ASSERT_NE(std::string::npos, passed_at) << zip_catalog;
  zip_catalog.erase(passed_at, zip_catalog.find('\n', passed_at) + 1 - passed_at);
  // The rows of the first station inside the event zip.
  const std::string st1_rows = zip_catalog.substr(0, zip_catalog.find(shown("in/event.zip/st2")));
  EXPECT_SAME_TEXT(plain_rows, rows_after(st1_rows, shown("in/event.zip/st1.zip/")));
  EXPECT_FALSE(fs::exists(dir / "in/station.zip.json"));
}

// Each refusal names the archive, the member and what is wrong; the
// member's outputs are not written, the other members convert, and the
// run's status is 1.
TEST(VolumesZip, HostileMembersAreRefused) {
  const std::string v2 = real_volume("CE89146.V2");
  test_member deep{.name = "d.zip", .content = "", .method = 0};
  for (int level = 0; level < 5; ++level)
    deep.content = zip_bytes({{.name = "d.zip", .content = deep.content, .method = 0}});
  struct hostile_case {
    const char* name;
    test_member member;
    std::string reason;
  };
  const hostile_case cases[] = {
      {"leaves the folder",
       {.name = "../evil.V2", .content = v2},
       "a.zip: ../evil.V2: path leaves the extraction folder"},
      {"an absolute path",
       {.name = "/evil.V2", .content = v2},
       "a.zip: /evil.V2: path leaves the extraction folder"},
      {"encrypted", {.name = "evil.V2", .content = v2, .flags = 1}, "a.zip: evil.V2: encrypted"},
      {"another method",
       {.name = "evil.V2", .content = v2, .method = 12},
       "a.zip: evil.V2: unsupported compression method"},
      {"a CRC mismatch",
       {.name = "evil.V2", .content = v2, .stated_crc = 0x12345678u},
       "a.zip: evil.V2: CRC mismatch"},
      {"beyond the size limit",
       {.name = "evil.V2", .content = v2, .method = 0, .stated_size = 2ull << 30},
       "a.zip: evil.V2: too large"},
      {"nested too deep", deep, "nested too deep"},
  };
  for (const hostile_case& c : cases) {
    SCOPED_TRACE(c.name);
    scratch_dir dir;
    put(dir.path(), "in/a.zip",
        zip_bytes({c.member, {.name = "good.V2", .content = v2, .method = 8}}));
    const run_result r = run_program(dir.path(), "", volumes({"in"}));
    EXPECT_TRUE(r.exited && r.status == 1) << r.status << " " << r.err;
    EXPECT_NE(std::string::npos, r.out.find(shown("FAILED  in/a.zip/"))) << r.out;
    EXPECT_NE(std::string::npos, r.out.find(c.reason)) << r.out;
    EXPECT_NE(std::string::npos, r.out.find(shown("ok  in/a.zip/good.V2  3 channels\n"))) << r.out;
    EXPECT_FALSE(fs::exists(dir / "evil.V2.json")) << "written outside the folder";
    EXPECT_FALSE(fs::exists(dir / "in/evil.V2.json")) << "written outside the folder";
    EXPECT_FALSE(fs::exists(dir / "in/a/evil.V2.json")) << "written for a refused member";
  }
}

// An archive cut short is one failure, named after it.
TEST(VolumesZip, ATruncatedArchiveIsAFailure) {
  scratch_dir dir;
  const std::string whole = zip_bytes({{.name = "v.V2", .content = real_volume("CE89146.V2")}});
  put(dir.path(), "in/a.zip", whole.substr(0, whole.size() - 30));
  const run_result r = run_program(dir.path(), "", volumes({"in"}));
  EXPECT_TRUE(r.exited && r.status == 1);
  EXPECT_TRUE(r.out.starts_with(shown("FAILED  in/a.zip  a.zip: "))) << r.out;
  EXPECT_FALSE(fs::exists(dir / "in/a"));
}

}  // namespace
}  // namespace cdmg2csv::testing
