// Starting a program that cannot be started: the system's reason comes
// back, in its words, for the batch's "cannot start a worker: ...".
#include "io/process.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "support/temporary_folder.h"

namespace cdmg2csv {
namespace {

TEST(StartChild, FailureSaysTheSystemsReason) {
  const testing::temporary_folder scratch;
  const std::filesystem::path folder = scratch.path();
  std::filesystem::create_directories(folder / "a-folder");
  std::ofstream(folder / "text.exe") << "not a program\n";
  struct start_case {
    const char* program;
    std::vector<std::string> reasons;  // any one of them
  };
  const start_case cases[] = {
      {"missing.exe", {"No such file or directory"}},
#ifdef _WIN32
      // Windows denies access; wine says the handle is invalid, an error no
      // errno names, in its own words.
      {"a-folder", {"Permission denied", "Invalid handle."}},
      {"text.exe", {"Exec format error"}},
#else
      {"a-folder", {"Permission denied"}},
      {"text.exe", {"Permission denied"}},  // not executable
#endif
  };
  for (const start_case& c : cases) {
    SCOPED_TRACE(c.program);
    sys::child child;
    const int e = sys::start_child((folder / c.program).string(), "--worker", child);
    if (e == 0) {
      // qemu-user starts every program in a child of its own and learns of
      // a failed start only as that child's end: nothing to say here.
      (void)sys::wait_child(child);
      GTEST_SKIP() << "a start that fails is not reported where programs are emulated";
    }
    ASSERT_LT(e, 0);
    const std::string reason = sys::error_text(e);
    EXPECT_NE(c.reasons.end(), std::find(c.reasons.begin(), c.reasons.end(), reason)) << reason;
    EXPECT_EQ(-1, child.input);
  }
}

}  // namespace
}  // namespace cdmg2csv
