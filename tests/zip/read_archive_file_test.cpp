// Archives read from files: the bytes whole, the refusal of a file that
// cannot be read, and one archive made by the system's zip command, when
// it has one.
#include "zip/read_archive_file.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>

#include "zip/extract_member.h"
#include "zip/print_fault.h"
#include "zip/zip_archive.h"
#include "zip/zip_writer.h"

namespace cdmg2csv::zip {
namespace {

namespace fs = std::filesystem;

// A fresh folder of this test's own, removed at the end.
struct scoped_folder {
  fs::path path;
  explicit scoped_folder(const std::string& name)
      : path(fs::temp_directory_path() /
             (name + "-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()))) {
    fs::remove_all(path);
    fs::create_directories(path);
  }
  ~scoped_folder() { fs::remove_all(path); }
};

void write_file(const fs::path& path, const std::string& text) {
  std::ofstream(path, std::ios::binary) << text;
}

TEST(ReadArchiveFile, ReadsTheWholeFile) {
  scoped_folder folder("zip-read");
  const auto made = testing::make_zip({{.name = "CHAN001.V2", .content = "volume text"}});
  const fs::path path = folder.path / "station.zip";
  write_file(path, std::string(made.bytes.begin(), made.bytes.end()));
  const file_result read = read_archive_file(path.string());
  ASSERT_TRUE(read.ok()) << read.refusal.message;
  EXPECT_EQ(read.bytes, made.bytes);
  const open_result opened = open_archive(path.string(), read.bytes);
  ASSERT_TRUE(opened.ok()) << opened.refusal.message;
  const extract_result e = extract_member(opened.archive, opened.archive.members.at(0));
  ASSERT_TRUE(e.ok()) << e.refusal.message;
  EXPECT_EQ(std::string(e.bytes.begin(), e.bytes.end()), "volume text");
}

TEST(ReadArchiveFile, RefusesWhatCannotBeRead) {
  scoped_folder folder("zip-unreadable");
  struct unreadable_case {
    const char* label;
    fs::path path;
    const char* detail_start;
  };
  const unreadable_case cases[] = {
      {"missing", folder.path / "missing.zip", " (open: "},
#ifdef _WIN32
      {"a folder", folder.path, " (open: "},  // Windows opens no folder as a file
#else
      {"a folder", folder.path, " (not a regular file)"},
#endif
  };
  for (const unreadable_case& c : cases) {
    SCOPED_TRACE(c.label);
    const file_result read = read_archive_file(c.path.string());
    EXPECT_EQ(read.refusal.fault, zip_fault::unreadable);
    EXPECT_TRUE(read.bytes.empty());
    const std::string start = c.path.string() + ": cannot be read" + c.detail_start;
    EXPECT_EQ(read.refusal.message.substr(0, start.size()), start) << read.refusal.message;
  }
}

// The system's zip command, where there is one: its archive lists and
// extracts as the files it was made of.
TEST(ReadArchiveFile, ReadsAnArchiveTheZipCommandMade) {
#ifdef _WIN32
  GTEST_SKIP() << "no zip command under Windows";
#else
  if (std::system("zip -v > /dev/null 2>&1") != 0) GTEST_SKIP() << "no zip command";
  scoped_folder folder("zip-command");
  const std::string stored = "x";
  std::string deflated;
  for (int i = 0; i < 300; ++i) deflated += "  -0.01270   0.00410\r\n";
  fs::create_directories(folder.path / "CE89146");
  write_file(folder.path / "CE89146" / "CHAN001.V2", deflated);
  write_file(folder.path / "CE89146" / "CHAN001.V3", stored);
  const std::string command =
      "cd '" + folder.path.string() + "' && zip -q -r station.zip CE89146 > /dev/null 2>&1";
  ASSERT_EQ(std::system(command.c_str()), 0);
  const file_result read = read_archive_file((folder.path / "station.zip").string());
  ASSERT_TRUE(read.ok()) << read.refusal.message;
  const open_result opened = open_archive("station.zip", read.bytes);
  ASSERT_TRUE(opened.ok()) << opened.refusal.message;
  std::map<std::string, std::string> contents;
  for (const zip_member& m : opened.archive.members) {
    const extract_result e = extract_member(opened.archive, m);
    ASSERT_TRUE(e.ok()) << e.refusal.message;
    contents[m.name] = std::string(e.bytes.begin(), e.bytes.end());
  }
  const std::map<std::string, std::string> expected = {
      {"CE89146/", ""}, {"CE89146/CHAN001.V2", deflated}, {"CE89146/CHAN001.V3", stored}};
  EXPECT_EQ(contents, expected);
#endif
}

}  // namespace
}  // namespace cdmg2csv::zip
