// The interrupt and termination handlers end the run as a normal end would:
// rows already laid out in the buffer reach a regular-file table.
#include "run/signals.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "io/system.h"
#include "io/unit11.h"
#include "support/temporary_folder.h"

namespace cdmg2csv {
namespace {

#ifndef _WIN32
TEST(SignalHandlers, RowsWaitingInTheBufferReachTheTable) {
  struct request_case {
    int signal;
    const char* message;
  };
  // Three 41-byte rows of distinct letters, so a missing, repeated or reordered row shows in the
  // comparison below.
  const std::string rows = std::string(41, 'a') + std::string(41, 'b') + std::string(41, 'c');
  // Each signal is paired with the text its handler must print; EXPECT_EXIT matches it as a
  // regular expression against the child's standard error.
  for (const request_case& c : {request_case{SIGINT, "Interrupt"}, {SIGTERM, "Killed"}}) {
    SCOPED_TRACE(c.message);
    // A fresh folder for each signal, so the second case never reads the table the first one left.
    const testing::temporary_folder folder;
    const std::string path = folder / "table";
    // The block runs in a child process, which the handler must end with code 1; falling through
    // to std::_Exit(99) fails the exit-code check.
    EXPECT_EXIT(
        {
          install_signal_handlers();
          unit11 = unit11_file{};
          unit11.fd = sys::open(path, sys::open_mode::create);
          unit11.table = unit11.writable = unit11.regular = true;
          rows.copy(unit11_buffer, rows.size());
          table_filled = static_cast<int>(rows.size());
          std::raise(c.signal);
          std::_Exit(99);
        },
        ::testing::ExitedWithCode(1), c.message);
    // Read in the parent once the child has exited, so the file holds exactly what the handler
    // wrote before ending.
    std::ifstream in(path, std::ios::binary);
    std::ostringstream table;
    table << in.rdbuf();
    EXPECT_EQ(rows, table.str());
    std::remove(path.c_str());
  }
}
#endif

}  // namespace
}  // namespace cdmg2csv
