// The closing routine that the signal handlers, the failure routine and the
// exit run: rows already formatted reach the table, torn ones do not.
#include "io/open_file.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace cdmg2csv {
namespace {

std::string row(int k) {
  char text[64];
  std::snprintf(text, sizeof text, "%7.3f,%10.3f,%10.3f,%10.3f\n", (k - 1) * 0.005, 1.0 * k,
                2.0 * k, 3.0 * k);
  return text;
}

// A regular table file opened as the table writer opens it, holding
// `in_file` already, with `waiting` rows formatted but not yet written.
class ClosingTable : public ::testing::Test {
 protected:
  void SetUp() override {
    path_ = ::testing::TempDir() + "open_file_test_XXXXXX";
    const int fd = mkstemp(path_.data());
    ASSERT_GE(fd, 0);
    unit11 = open_file{};
    unit11.fd = fd;
    unit11.table = true;
    unit11.writable = true;
    unit11.regular = true;
  }
  void TearDown() override {
    close_open_files();
    std::remove(path_.c_str());
  }

  void start(const std::string& in_file, const std::string& waiting) {
    ASSERT_EQ(static_cast<ssize_t>(in_file.size()),
              write(unit11.fd, in_file.data(), in_file.size()));
    unit11.written = static_cast<long long>(in_file.size());
    waiting.copy(table_buffer, waiting.size());
    table_filled = static_cast<int>(waiting.size());
    table_sent = 0;
  }

  std::string table() const {
    std::string content;
    FILE* f = std::fopen(path_.c_str(), "rb");
    for (int c; (c = std::fgetc(f)) != EOF;) content += static_cast<char>(c);
    std::fclose(f);
    return content;
  }

  std::string path_;
};

TEST_F(ClosingTable, WritesTheRowsWaitingInTheBuffer) {
  start(row(1) + row(2), row(3) + row(4) + row(5));
  close_open_files();
  EXPECT_EQ(-1, unit11.fd);
  EXPECT_EQ(row(1) + row(2) + row(3) + row(4) + row(5), table());
  EXPECT_EQ(0, table_filled);
}

TEST_F(ClosingTable, CutsATornRowAfterAFailedWrite) {
  const std::string torn = row(3).substr(0, 12);
  start(row(1) + row(2) + torn, "");
  close_open_files();
  EXPECT_EQ(row(1) + row(2), table());
}

}  // namespace
}  // namespace cdmg2csv
