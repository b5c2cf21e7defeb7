// The operating-system seam, where its promises can be seen from inside.
#include "io/system.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>

#include "support/temporary_folder.h"

#ifdef _WIN32
#include <io.h>
#include <windows.h>
#else
#include <unistd.h>
#endif
#ifdef __linux__
#include <sys/prctl.h>
#include <sys/resource.h>

#endif

namespace cdmg2csv {
namespace {

#ifdef _WIN32
int copy_of(int fd) {
  return _dup(fd);
}
void restore(int copy, int fd) {
  _dup2(copy, fd);
  _close(copy);
}
void close_descriptor(int fd) {
  _close(fd);
}
#else
int copy_of(int fd) {
  return dup(fd);
}
void restore(int copy, int fd) {
  dup2(copy, fd);
  close(copy);
}
void close_descriptor(int fd) {
  close(fd);
}
#endif

// A standard stream closed at start is given the null device: a file opened
// later must not take its number, or a console line or diagnostic would be
// written into it.
TEST(OpenStandardStreams, ClosedStreamIsNotTakenByAFile) {
  const testing::temporary_folder folder;
  const std::string path = folder / "file";
  for (const int closed : {sys::stdin_fd, sys::stdout_fd, sys::stderr_fd}) {
    SCOPED_TRACE("descriptor " + std::to_string(closed));
    std::fflush(nullptr);
    const int saved = copy_of(closed);
    ASSERT_GE(saved, 0);
    close_descriptor(closed);
    sys::open_standard_streams();
    const int fd = sys::open(path, sys::open_mode::create);
    EXPECT_GE(fd, 0);
    EXPECT_NE(closed, fd);
    sys::file_info info;
    EXPECT_EQ(0, sys::look_up(closed, info)) << "the stream is still closed";
    (void)sys::close(fd);
    restore(saved, closed);
  }
  std::remove(path.c_str());
}

#ifdef _WIN32
// Started without a standard-error handle at all, as a Windows program can
// start another, the runtime marks descriptor 2 as open with no handle
// (-2). It too is given the null device. Seen from a copy of this test
// program started that way, which runs only this test and says by its exit
// code what it found.
TEST(OpenStandardStreams, MissingStandardErrorHandleIsGivenTheNullDevice) {
  constexpr char child_mark[] = "CDMG2CSV_SYSTEM_TEST_CHILD";
  if (std::getenv(child_mark) != nullptr) {
    const bool missing = _get_osfhandle(sys::stderr_fd) == -2;
    sys::open_standard_streams();
    const bool connected =
        _get_osfhandle(sys::stderr_fd) >= 0 && _write(sys::stderr_fd, "x", 1) == 1;
    std::_Exit(missing && connected ? 0 : missing ? 1 : 2);
  }
  char self[MAX_PATH];
  ASSERT_GT(GetModuleFileNameA(nullptr, self, sizeof self), 0u);
  std::string command = std::string("\"") + self +
                        "\" --gtest_filter=OpenStandardStreams.MissingStandardErrorHandle*";
  STARTUPINFOA start{};
  start.cb = sizeof start;
  start.dwFlags = STARTF_USESTDHANDLES;
  start.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
  start.hStdOutput = GetStdHandle(STD_OUTPUT_HANDLE);
  start.hStdError = nullptr;
  PROCESS_INFORMATION child{};
  SetEnvironmentVariableA(child_mark, "1");
  const bool started = CreateProcessA(nullptr, command.data(), nullptr, nullptr, TRUE, 0, nullptr,
                                      nullptr, &start, &child);
  SetEnvironmentVariableA(child_mark, nullptr);
  ASSERT_TRUE(started);
  WaitForSingleObject(child.hProcess, INFINITE);
  DWORD code = 99;
  GetExitCodeProcess(child.hProcess, &code);
  CloseHandle(child.hProcess);
  CloseHandle(child.hThread);
  EXPECT_EQ(0u, code) << (code == 2 ? "the child had a standard-error handle after all"
                                    : "descriptor 2 was left without the null device");
}
#endif

#ifdef __linux__
// Started with core dumps allowed, as on many workstations: a core
// collector reached through a pipe ignores the size limit, so the process
// must also say it is not to be dumped.
TEST(ForbidCoreDump, LimitAndDumpableFlag) {
  EXPECT_EXIT(
      {
        rlimit limit{};
        getrlimit(RLIMIT_CORE, &limit);
        limit.rlim_cur = limit.rlim_max;
        setrlimit(RLIMIT_CORE, &limit);
        sys::forbid_core_dump();
        getrlimit(RLIMIT_CORE, &limit);
        const bool dumpable = prctl(PR_GET_DUMPABLE, 0, 0, 0, 0) != 0;
        std::_Exit(limit.rlim_cur == 0 && !dumpable ? 0 : 1);
      },
      ::testing::ExitedWithCode(0), "");
}
#endif

// A finished output replaces an older one of its name in one step, and a
// temporary's removal never takes a folder that holds its name.
TEST(ReplaceFile, ReplacesAnOlderFileAndRemoveLeavesFolders) {
  const std::string dir =
      ::testing::TempDir() + "system_test_replace_" + std::to_string(std::random_device{}());
  ASSERT_TRUE(std::filesystem::create_directory(dir));
  const std::string from = dir + "/new", to = dir + "/old", folder = dir + "/folder";
  struct named {
    std::string path;
    const char* content;
  };
  for (const named& f : {named{from, "new"}, named{to, "old"}}) {
    std::FILE* out = std::fopen(f.path.c_str(), "wb");
    ASSERT_NE(out, nullptr);
    std::fputs(f.content, out);
    std::fclose(out);
  }
  EXPECT_EQ(sys::replace_file(from, to), 0);
  char text[8] = {};
  std::FILE* in = std::fopen(to.c_str(), "rb");
  ASSERT_NE(in, nullptr);
  EXPECT_EQ(std::fread(text, 1, sizeof text - 1, in), 3u);
  std::fclose(in);
  EXPECT_STREQ(text, "new");
  EXPECT_EQ(std::fopen(from.c_str(), "rb"), nullptr);
  EXPECT_LT(sys::replace_file(from, to), 0) << "nothing left to move";
  ASSERT_TRUE(std::filesystem::create_directory(folder));
  EXPECT_LT(sys::remove_file(folder), 0);
  EXPECT_EQ(sys::remove_file(to), 0);
  EXPECT_LT(sys::remove_file(to), 0);
  std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace cdmg2csv
