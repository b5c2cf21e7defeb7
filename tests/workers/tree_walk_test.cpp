#include "workers/tree_walk.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "support/temporary_folder.h"

namespace cdmg2csv::workers {
namespace {

namespace fs = std::filesystem;

class RecordWalk : public ::testing::Test {
 protected:
  void SetUp() override { root_ = folder_.path(); }

  void file(const std::string& path) {
    fs::create_directories((root_ / path).parent_path());
    std::ofstream(root_ / path) << "x";
  }

  std::vector<std::string> walked(std::size_t window = tree_walk::default_window) {
    std::vector<std::string> paths;
    tree_walk walk((root_ / "data").string(), "-360.txt", window);
    for (walk_entry r; walk.next(r);) {
      EXPECT_EQ("", r.problem) << r.folder << "/" << r.record;
      EXPECT_TRUE(fs::exists(r.place / (r.record + "-360.txt"))) << r.record;
      const std::string prefix = (root_ / "data").string();
      paths.push_back(r.folder.substr(prefix.size()) + "/" + r.record);
    }
    return paths;
  }

  testing::temporary_folder folder_;
  fs::path root_;
};

// The order `find | sort` gives in the C locale: by the whole path as
// bytes, so that "a-c/..." comes before "a/...", and "B" before "a".
TEST_F(RecordWalk, PathsComeInByteOrder) {
  for (const char* path :
       {"data/a/r-360.txt", "data/a-c/r-360.txt", "data/ab-360.txt", "data/a/b/r-360.txt",
        "data/B/r-360.txt", "data/a/r0-360.txt", "data/z-360.txt", "data/a.x/r-360.txt"})
    file(path);
  const std::vector<std::string> expected = {"/B/r", "/a-c/r", "/a.x/r", "/a/b/r",
                                             "/a/r", "/a/r0",  "/ab",    "/z"};
  EXPECT_EQ(expected, walked());
  // However few names it holds at once.
  EXPECT_EQ(expected, walked(1));
  EXPECT_EQ(expected, walked(2));
}

// Records are files with the ending, and links to files; folders, and links
// to folders, are not, nor is a file that is the ending alone.
TEST_F(RecordWalk, FilesWithTheEndingAndLinksToThem) {
  file("data/r-360.txt");
  file("data/r-090.txt");
  file("data/-360.txt");  // the ending alone names no record
  fs::create_directories(root_ / "data/d-360.txt");
  // Links, where the system lets every user make them.
  std::error_code ec;
  fs::create_symlink("r-360.txt", root_ / "data/link-360.txt", ec);
  fs::create_directory_symlink(root_ / "data", root_ / "data/loop", ec);
  const std::vector<std::string> expected =
      ec ? std::vector<std::string>{"/r"} : std::vector<std::string>{"/link", "/r"};
  EXPECT_EQ(expected, walked());
}

TEST_F(RecordWalk, ManyRecordsInOneFolderWithASmallWindow) {
  std::vector<std::string> expected;
  for (int k = 0; k < 300; ++k) {
    std::string name = "r";
    name += std::to_string(k * 7919 % 1000);
    file("data/" + name + "-360.txt");
    expected.push_back("/" + name);
  }
  std::sort(expected.begin(), expected.end(), [](const std::string& a, const std::string& b) {
    return a + "-360.txt" < b + "-360.txt";
  });
  EXPECT_EQ(expected, walked(16));
}

}  // namespace
}  // namespace cdmg2csv::workers
