// The closing routine that the signal handlers, the failure routine and the
// exit run: rows already formatted reach the table, torn ones do not.
#include "io/open_file.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

#include "io/system.h"

namespace cdmg2csv {
namespace {

std::string row(int k) {
  char text[64];
  std::snprintf(text, sizeof text, "%7.3f,%10.3f,%10.3f,%10.3f%s", (k - 1) * 0.005, 1.0 * k,
                2.0 * k, 3.0 * k, row_end);
  return text;
}

// A regular table file opened as the table writer opens it, holding
// `in_file` already, with `waiting` rows formatted but not yet written.
class ClosingTable : public ::testing::Test {
 protected:
  void SetUp() override {
    path_ = ::testing::TempDir() + "open_file_test_" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name();
    std::remove(path_.c_str());
    const int fd = sys::open(path_, sys::open_mode::create);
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
    long long written = 0;
    ASSERT_EQ(0, sys::write_all(unit11.fd, in_file.data(), in_file.size(), written));
    unit11.written = written;
    waiting.copy(unit11_buffer, waiting.size());
    table_filled = static_cast<int>(waiting.size());
    table_sent = 0;
  }

  std::string table() const {
    std::ifstream in(path_, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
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
