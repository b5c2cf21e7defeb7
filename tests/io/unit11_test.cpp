// The closing routine that the signal handlers, the failure routine and the
// exit run: rows already formatted reach the table, torn ones do not.
#include "io/unit11.h"

#include <gtest/gtest.h>

#ifndef _WIN32
#include <fcntl.h>
#include <unistd.h>
#endif

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

#include "io/system.h"
#include "support/temporary_folder.h"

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
    path_ = folder_ / "table";
    const int fd = sys::open(path_, sys::open_mode::create);
    ASSERT_GE(fd, 0);
    unit11 = unit11_file{};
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

  testing::temporary_folder folder_;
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

#ifndef _WIN32
// A pipe table whose last write was cut short inside row 1: closing sends
// the rest of that row first, then whole rows as long as the pipe takes
// them whole, and never starts a row it cannot finish.
TEST(ClosingPipeTable, FinishesTheTornRowThenSendsWholeRowsOnly) {
  int pipe_fds[2];
  ASSERT_EQ(0, pipe2(pipe_fds, O_CLOEXEC));
  const int capacity = fcntl(pipe_fds[1], F_SETPIPE_SZ, 4096);
  ASSERT_GT(capacity, 0);
  sys::never_wait_in_write(pipe_fds[1]);  // as the table writer leaves a pipe
  const std::string waiting = row(1) + row(2) + row(3) + row(4);
  constexpr int sent = 29;
  // Room for the rest of row 1, row 2 and a part of row 3.
  constexpr int room = 41 - sent + 41 + 20;
  const std::string filler(static_cast<std::size_t>(capacity - sent - room), 'F');
  ASSERT_EQ(static_cast<ssize_t>(filler.size()), write(pipe_fds[1], filler.data(), filler.size()));
  ASSERT_EQ(sent, write(pipe_fds[1], waiting.data(), sent));

  unit11 = unit11_file{};
  unit11.fd = pipe_fds[1];
  unit11.table = true;
  unit11.writable = true;
  unit11.written = sent;
  waiting.copy(unit11_buffer, waiting.size());
  table_filled = static_cast<int>(waiting.size());
  table_sent = sent;
  close_open_files();

  std::string received;
  char chunk[8192];
  for (ssize_t n; (n = read(pipe_fds[0], chunk, sizeof chunk)) > 0;)
    received.append(chunk, static_cast<std::size_t>(n));
  close(pipe_fds[0]);
  EXPECT_EQ(filler + row(1) + row(2), received);
}
#endif

}  // namespace
}  // namespace cdmg2csv
