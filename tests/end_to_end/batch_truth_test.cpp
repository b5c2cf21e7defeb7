// What the batch converter says of a run is what happened: the catalog is
// written only where meant, nothing is passed over in silence, short
// components are flagged, and the batch keeps converting whatever befalls a
// worker, its console or its signals. Each test guards against a fault that
// one edit of the source could make without another test noticing.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#ifndef CDMG2CSV_WINDOWS
#include <limits.h>
#include <poll.h>
#include <sched.h>
#include <sys/inotify.h>
#include <sys/mount.h>
#include <sys/wait.h>
#endif

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <thread>

#include "end_to_end/batch_runs.h"
#include "end_to_end/program.h"
#include "end_to_end/record_files.h"

namespace cdmg2csv::testing {
namespace {

namespace fs = std::filesystem;

// The byte-order mark is cdmg2csv's to pass over once: before the first
// name, where a Windows editor puts it. Before the second it belongs to
// that name, which then names no file.
TEST(NamesOnStandardInput, ByteOrderMarkBeforeALaterNameBelongsToIt) {
  scratch_dir dir;
  write_components(dir.path(), component(counting_lines(2)));
  const run_result r =
      run_program(dir.path(), "\xEF\xBB\xBFx.txt\n\xEF\xBB\xBFy.txt\nz.txt\nout.csv\n");
  EXPECT_TRUE(aborted(r)) << "status " << r.status << ", signal " << r.signal;
  EXPECT_SAME_TEXT(console_start() + component_lines({"STATION SIXTH LINE", 2}), r.out);
  EXPECT_SAME_TEXT(
      "open: No such file or directory\n"
      "apparent state: unit 11 named \xEF\xBB\xBFy.txt\n"
      "last format: list io\n"
      "lately writing sequential formatted external IO\n",
      r.err);
  EXPECT_FALSE(file_exists(dir / "out.csv"));
}

#ifndef CDMG2CSV_WINDOWS

const std::string example_dir = CDMG2CSV_SOURCE_DIR "/examples/willow-creek/";

// The three components of `record`, a path under `root` without its
// ending, each holding `content`.
void put_record(const std::string& root, const std::string& record, const std::string& content) {
  for (const std::string& e : endings()) put(root, record + e, content);
}

// The catalog row of a record of counting_lines(2) in each component.
std::string counting_row(const std::string& folder, const std::string& record,
                         const std::string& station = "STATION SIXTH LINE") {
  return folder + "," + record + ",ok,8,\"" + station +
         "\",8.000,0.035,8.000,0.035,8.000,0.035,,8,8,8,,\n";
}

// Waits up to about ten seconds for `ready`.
bool wait_until(const std::function<bool()>& ready) {
  for (int k = 0; k < 1000; ++k) {
    if (ready()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return false;
}

// The processes `pid` started that are running, from any of its threads.
std::vector<pid_t> children_of(pid_t pid) {
  std::vector<pid_t> found;
  for (const auto& task : fs::directory_iterator("/proc/" + std::to_string(pid) + "/task")) {
    std::ifstream children(task.path() / "children");
    for (pid_t child; children >> child;) found.push_back(child);
  }
  return found;
}

// Whether the worker `pid` waits for its next request: in a read of its
// standard input.
bool waiting_for_a_request(pid_t pid) {
  return read_file("/proc/" + std::to_string(pid) + "/syscall").starts_with("0 0x0 ");
}

// Whether `pid` has ended, and waits to be reaped.
bool ended(pid_t pid) {
  const std::string stat = read_file("/proc/" + std::to_string(pid) + "/stat");
  return stat.find(") Z ") != std::string::npos;
}

// The folder `pid` works in.
std::string folder_of(pid_t pid) {
  std::error_code ec;
  return fs::read_symlink("/proc/" + std::to_string(pid) + "/cwd", ec).string();
}

// Waits until some process opens the folder `path`, at most about ten
// seconds; false if none did.
class folder_watch {
 public:
  explicit folder_watch(const std::string& path) : fd_(inotify_init1(IN_CLOEXEC | IN_NONBLOCK)) {
    if (fd_ >= 0) inotify_add_watch(fd_, path.c_str(), IN_OPEN);
  }
  ~folder_watch() {
    if (fd_ >= 0) close(fd_);
  }
  folder_watch(const folder_watch&) = delete;
  folder_watch& operator=(const folder_watch&) = delete;
  bool wait_until_opened() const {
    pollfd p{fd_, POLLIN, 0};
    return fd_ >= 0 && poll(&p, 1, 10000) == 1;
  }

 private:
  int fd_;
};

std::string status_of(const run_result& r) {
  return "status " + std::to_string(r.status) + ", signal " + std::to_string(r.signal) +
         (r.timed_out ? ", timed out" : "");
}

// A catalog named after a file of the run would overwrite it: refused before
// any record is converted, whether named as it is or through a link.
TEST(LinuxOnlyBatchTruth, CatalogNamingAFileOfTheRunIsRefused) {
  struct clash_case {
    std::string catalog;
    std::string message;
  };
  const clash_case cases[] = {
      {"data/r-360.txt", "--catalog data/r-360.txt names a component of the run"},
      {"data/r.csv", "--catalog data/r.csv names the table of a record of the run"},
      // A link to data/r-360.txt.
      {"cat.csv", "--catalog cat.csv names a component of the run"},
  };
  const std::string content = component(counting_lines(2));
  for (const clash_case& c : cases) {
    SCOPED_TRACE(c.catalog);
    scratch_dir dir;
    put_record(dir.path(), "data/r", content);
    fs::create_symlink("data/r-360.txt", dir / "cat.csv");
    const run_result r =
        run_program(dir.path(), "", batch(batch_arguments({"--catalog", c.catalog})));
    EXPECT_TRUE(r.exited && r.status == 2) << status_of(r);
    EXPECT_EQ("", r.out);
    EXPECT_SAME_TEXT("cdmg2csv-batch: " + c.message + "\n", r.err);
    EXPECT_SAME_TEXT(content, read_file(dir / "data/r-360.txt"));
    EXPECT_TRUE(fs::is_symlink(dir / "cat.csv"));
    EXPECT_FALSE(fs::exists(dir / "data/r.csv")) << "a record was converted";
  }
}

// A catalog that is a link to a device is written through, the link left a
// link; a device that takes nothing fails the run, with the reason.
TEST(LinuxOnlyBatchTruth, CatalogLinkedToAFullDeviceFails) {
  scratch_dir dir;
  put_record(dir.path(), "data/r", component(counting_lines(2)));
  fs::create_symlink("/dev/full", dir / "cat.csv");
  const run_result r =
      run_program(dir.path(), "", batch(batch_arguments({"--catalog", "cat.csv"})));
  EXPECT_TRUE(r.exited && r.status == 1) << status_of(r);
  EXPECT_SAME_TEXT("ok  data/r  8 rows\n", r.out);
  EXPECT_SAME_TEXT("cdmg2csv-batch: cannot write cat.csv: No space left on device\n", r.err);
  EXPECT_TRUE(fs::is_symlink(dir / "cat.csv"));
  EXPECT_EQ("/dev/full", fs::read_symlink(dir / "cat.csv").string());
  EXPECT_FALSE(fs::exists(dir / "cat.csv.partial"));
}

// A catalog on a file system with no room left fails the run with the
// reason, and leaves neither the catalog nor its partial file there. The
// file system is a tiny one, filled, mounted in a mount namespace of a
// child's own, which runs the batch and writes down what it saw.
TEST(LinuxOnlyBatchTruth, CatalogOnAFullFileSystemFails) {
  constexpr int cannot_mount = 77;
  scratch_dir dir;
  put_record(dir.path(), "data/r", component(counting_lines(2)));
  fs::create_directory(dir / "full");
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    const std::string full = dir / "full";
    if (unshare(CLONE_NEWNS) != 0 ||
        mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
        mount("none", full.c_str(), "tmpfs", 0, "size=8k") != 0)
      _exit(cannot_mount);
    try {
      const int filler = open((full + "/filler").c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
      const char block[512] = {};
      while (filler >= 0 && write(filler, block, sizeof block) > 0) {
      }
      close(filler);
      const run_result r =
          run_program(dir.path(), "", batch(batch_arguments({"--catalog", "full/catalog.csv"})));
      std::string seen = status_of(r) + "\n" + r.out + r.err + "left in full:";
      for (const auto& e : fs::directory_iterator(full)) seen += " " + e.path().filename().string();
      write_file(dir / "seen.txt", seen + "\n");
    } catch (const std::exception&) {
      _exit(1);
    }
    _exit(0);
  }
  int status = 0;
  ASSERT_EQ(child, waitpid(child, &status, 0));
  if (WIFEXITED(status) && WEXITSTATUS(status) == cannot_mount)
    GTEST_SKIP() << "no file system can be mounted here";
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  EXPECT_SAME_TEXT(
      "status 1, signal 0\n"
      "ok  data/r  8 rows\n"
      "cdmg2csv-batch: cannot write full/catalog.csv: No space left on device\n"
      "left in full: filler\n",
      read_file(dir / "seen.txt"));
}

// A folder the batch can list but not search, and one it cannot read: each
// a failure on a line of its own, in path order, and a row of the catalog.
TEST(LinuxOnlyBatchTruth, UnreadableFoldersAreFailures) {
  scratch_dir dir;
  for (const char* r : {"data/a/r", "data/s/r", "data/z/r"})
    put_record(dir.path(), r, component(counting_lines(2)));
  chmod((dir / "data/s").c_str(), 0644);
  chmod((dir / "data/z").c_str(), 0);
  run_options o = batch(batch_arguments({"--catalog", "c.csv"}));
  o.unprivileged = true;
  const run_result r = run_program(dir.path(), "", o);
  chmod((dir / "data/s").c_str(), 0755);
  chmod((dir / "data/z").c_str(), 0755);
  EXPECT_TRUE(r.exited && r.status == 1) << status_of(r);
  EXPECT_SAME_TEXT(
      "ok  data/a/r  8 rows\n"
      "FAILED  data/s  cannot search: Permission denied\n"
      "FAILED  data/z  cannot read: Permission denied\n",
      r.out);
  EXPECT_EQ("", r.err);
  EXPECT_SAME_TEXT(catalog_header_line() + counting_row("data/a", "r") +
                       "data/s,,failed,,\"\",,,,,,,,,,,,cannot search: Permission denied\n"
                       "data/z,,failed,,\"\",,,,,,,,,,,,cannot read: Permission denied\n",
                   read_file(dir / "c.csv"));
}

// A record deeper than the longest path the system takes cannot be looked
// up, which the batch says rather than pass over it.
TEST(LinuxOnlyBatchTruth, RecordBeyondThePathLimitIsAFailure) {
  scratch_dir dir;
  put_record(dir.path(), "data/a/r", component(counting_lines(2)));
  const std::string name(200, 'd');
  std::string path = dir / "data";
  std::string shown = "data";
  std::string beyond;  // the first folder whose path is too long
  int fd = open(path.c_str(), O_DIRECTORY | O_RDONLY | O_CLOEXEC);
  ASSERT_GE(fd, 0);
  for (int level = 0; level < 25; ++level) {
    ASSERT_EQ(0, mkdirat(fd, name.c_str(), 0755));
    const int below = openat(fd, name.c_str(), O_DIRECTORY | O_RDONLY | O_CLOEXEC);
    close(fd);
    fd = below;
    ASSERT_GE(fd, 0);
    path += "/" + name;
    shown += "/" + name;
    if (beyond.empty() && path.size() >= PATH_MAX) beyond = shown;
  }
  const std::string content = component(counting_lines(2));
  for (const std::string& e : endings()) {
    const int f = openat(fd, ("r" + e).c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
    ASSERT_EQ(static_cast<ssize_t>(content.size()), write(f, content.data(), content.size()));
    close(f);
  }
  close(fd);
  const run_result r = run_program(dir.path(), "", batch(batch_arguments({})));
  // Removed by a program that goes down the folders one at a time.
  EXPECT_EQ(0, std::system(("rm -rf '" + dir.path() + "/data'").c_str()));
  EXPECT_TRUE(r.exited && r.status == 1) << status_of(r);
  EXPECT_SAME_TEXT(
      "ok  data/a/r  8 rows\nFAILED  " + beyond + "  cannot look up: File name too long\n", r.out);
  EXPECT_EQ("", r.err);
}

// A folder to walk that cannot be read is a misuse, as a folder that is not
// there: nothing is converted.
TEST(LinuxOnlyBatchTruth, UnreadableFolderToWalkIsRefused) {
  scratch_dir dir;
  put_record(dir.path(), "data/r", component(counting_lines(2)));
  chmod((dir / "data").c_str(), 0);
  run_options o = batch(batch_arguments({}));
  o.unprivileged = true;
  const run_result r = run_program(dir.path(), "", o);
  chmod((dir / "data").c_str(), 0755);
  EXPECT_TRUE(r.exited && r.status == 2) << status_of(r);
  EXPECT_EQ("", r.out);
  EXPECT_SAME_TEXT("cdmg2csv-batch: cannot read data: Permission denied\n", r.err);
  EXPECT_FALSE(fs::exists(dir / "data/r.csv"));
}

// The example with its first component cut at about 40 %, with a vertical
// component holding only its header, and with its second component one
// data line short.
void write_short_records(const std::string& root) {
  for (const char* c : {"360", "090", "UP"})
    for (const char* record : {"t", "u", "v"})
      put(root, std::string("data/") + record + "/89146-" + c + ".txt",
          read_file(example_dir + "89146-" + c + ".txt"));
  const std::string x = read_file(example_dir + "89146-360.txt");
  put(root, "data/t/89146-360.txt", x.substr(0, x.size() * 2 / 5));
  const std::string y = read_file(example_dir + "89146-090.txt");
  put(root, "data/v/89146-090.txt", y.substr(0, y.rfind('\n', y.size() - 2) + 1));
  const std::string z = read_file(example_dir + "89146-UP.txt");
  std::size_t header_end = 0;
  for (int line = 0; line < 39; ++line) header_end = z.find('\n', header_end) + 1;
  put(root, "data/u/89146-UP.txt", z.substr(0, header_end));
}

// A component cut short, or with no data at all, converts as cdmg2csv
// converts it, and the line and the catalog say how short it is.
TEST(LinuxOnlyBatchTruth, ShortComponentsAreFlagged) {
  scratch_dir batch_dir, single_dir;
  write_short_records(batch_dir.path());
  write_short_records(single_dir.path());
  const run_result r =
      run_program(batch_dir.path(), "", batch(batch_arguments({"--catalog", "c.csv"})));
  EXPECT_TRUE(r.exited && r.status == 0) << status_of(r);
  EXPECT_SAME_TEXT(
      "ok  data/t/89146  13192 rows  (x has 5128 of 13200 stated points; x zero-padded after "
      "25.635 s)\n"
      "ok  data/u/89146  0 rows  (z has 0 of 13200 stated points)\n"
      "ok  data/v/89146  13192 rows  (y has 13184 of 13200 stated points; y zero-padded after "
      "65.915 s)\n",
      r.out);
  EXPECT_EQ("", r.err);
  EXPECT_SAME_TEXT(
      catalog_header_line() +
          "data/t,89146,ok,13192,\"Willow Creek                              CGS\",9.936,"
          "25.485,-44.414,30.575,20.648,30.590,,5128,13192,13192,x has 5128 of 13200 stated "
          "points; x zero-padded after 25.635 s,\n"
          "data/u,89146,ok,0,\"Willow Creek                              CGS\",,,,,,,,13192,"
          "13192,0,z has 0 of 13200 stated points,\n"
          "data/v,89146,ok,13192,\"Willow Creek                              CGS\",77.649,"
          "30.590,-44.414,30.575,20.648,30.590,,13192,13184,13192,y has 13184 of 13200 stated "
          "points; y zero-padded after 65.915 s,\n",
      read_file(batch_dir / "c.csv"));
  for (const char* record : {"t", "u", "v"}) {
    SCOPED_TRACE(record);
    const std::string folder = std::string("data/") + record;
    const run_result single =
        run_program(single_dir / folder,
                    answers("89146-360.txt", "89146-090.txt", "89146-UP.txt", "89146.csv"));
    EXPECT_TRUE(single.exited && single.status == 0) << single.err;
    EXPECT_SAME_TEXT(read_file(single_dir / (folder + "/89146.csv")),
                     read_file(batch_dir / (folder + "/89146.csv")));
  }
}

// A FIFO component would hold its worker until a writer came: refused with
// the reason, and the records after it convert. A table that is a link into
// another record is refused, and that record's table is its own.
TEST(LinuxOnlyBatchTruth, FifoComponentsAndLinkedTablesAreRefused) {
  scratch_dir dir;
  put_record(dir.path(), "data/f/r", component(counting_lines(2)));
  fs::remove(dir / "data/f/r-090.txt");
  ASSERT_EQ(0, mkfifo((dir / "data/f/r-090.txt").c_str(), 0644));
  put_record(dir.path(), "data/g/r", component(counting_lines(2)));
  put_record(dir.path(), "data/l/r", component(counting_lines(3)));
  fs::create_symlink("../m/r.csv", dir / "data/l/r.csv");
  put_record(dir.path(), "data/m/r", component(counting_lines(2)));
  live_program p = start_program(dir.path(), batch(batch_arguments({})));
  const run_result r = wait_program(p, 20);
  EXPECT_TRUE(r.exited && r.status == 1) << status_of(r);
  EXPECT_SAME_TEXT(
      "FAILED  data/f/r  r-090.txt: a FIFO, not a file to read\n"
      "ok  data/g/r  8 rows\n"
      "FAILED  data/l/r  r.csv: a link, which the batch does not write through\n"
      "ok  data/m/r  8 rows\n",
      r.out);
  EXPECT_EQ("", r.err);
  EXPECT_TRUE(fs::is_symlink(dir / "data/l/r.csv"));
  EXPECT_SAME_TEXT(counting_table(2), read_file(dir / "data/m/r.csv"));
}

// A worker that dies while it waits for its next record is replaced, and
// that record converts. The batch is held between two records by a record
// refused for its linked table, whose first component it opens for the
// station: the test holds that file while the worker waits.
TEST(LinuxOnlyBatchTruth, WorkerDeadWhileIdleIsReplaced) {
  scratch_dir dir;
  for (const char* r : {"data/a/r", "data/b/r", "data/c/r"})
    put_record(dir.path(), r, component(counting_lines(2)));
  fs::create_symlink("r-090.txt", dir / "data/b/r.csv");
  held_file held(dir / "data/b/r-360.txt");
  ASSERT_TRUE(held.held());
  live_program p = start_program(dir.path(), batch(batch_arguments({"-j", "1"})));
  EXPECT_TRUE(held.wait_until_wanted()) << "the batch never reached the refused record";
  const std::vector<pid_t> workers = children_of(p.pid);
  ASSERT_EQ(1u, workers.size());
  EXPECT_TRUE(wait_until([&] { return waiting_for_a_request(workers[0]); }));
  kill(workers[0], SIGKILL);
  // Gone, its files closed, before the batch may write to it.
  EXPECT_TRUE(wait_until([&] { return ended(workers[0]); }));
  held.release();
  const run_result r = wait_program(p, 20);
  EXPECT_TRUE(r.exited && r.status == 1) << status_of(r);
  EXPECT_SAME_TEXT(
      "ok  data/a/r  8 rows\n"
      "FAILED  data/b/r  r.csv: a link, which the batch does not write through\n"
      "ok  data/c/r  8 rows\n",
      r.out);
  EXPECT_EQ("", r.err);
}

// A worker that cannot enter a record's folder still reads the request
// whole, so that the next request is read as one: the record after it
// converts. The folder is made unenterable once the walk has gone past it,
// while the worker holds on the record before.
TEST(LinuxOnlyBatchTruth, RecordAfterAnUnenterableFolderConverts) {
  scratch_dir dir;
  for (const char* r : {"data/a/r", "data/b/r", "data/c/r"})
    put_record(dir.path(), r, component(counting_lines(2)));
  held_file held(dir / "data/a/r-090.txt");
  ASSERT_TRUE(held.held());
  const folder_watch after_b(dir / "data/c");
  run_options o = batch(batch_arguments({"-j", "1"}));
  o.unprivileged = true;
  live_program p = start_program(dir.path(), o);
  EXPECT_TRUE(held.wait_until_wanted()) << "the batch never reached the first record";
  EXPECT_TRUE(after_b.wait_until_opened()) << "the walk never went past data/b";
  chmod((dir / "data/b").c_str(), 0);
  held.release();
  const run_result r = wait_program(p, 20);
  chmod((dir / "data/b").c_str(), 0755);
  EXPECT_TRUE(r.exited && r.status == 1) << status_of(r);
  EXPECT_SAME_TEXT(
      "ok  data/a/r  8 rows\n"
      "FAILED  data/b/r  " +
          dir.path() +
          "/data/b: cannot enter the folder: Permission denied\n"
          "ok  data/c/r  8 rows\n",
      r.out);
  EXPECT_EQ("", r.err);
}

// Names of 80 bytes are names cdmg2csv reads whole; one byte more, even a
// tab, is refused, with the first line cdmg2csv gives for it.
TEST(LinuxOnlyBatchTruth, NamesOfEightyBytesConvertAndNoLonger) {
  const std::string stem(72, 'n');  // with "-360.txt", 80 bytes
  scratch_dir single_dir;
  write_file(single_dir / (stem + "-360.txt\t"), component(counting_lines(2)));
  const run_result single =
      run_program(single_dir.path(),
                  answers(stem + "-360.txt\t", stem + "-090.txt", stem + "-UP.txt", stem + ".csv"));
  const std::string first_line = single.err.substr(0, single.err.find('\n'));
  EXPECT_EQ("fmt: name longer than 80 characters", first_line);
  struct name_case {
    const char* what;
    std::string x_ending;
    std::string listing;
    int status;
  };
  const name_case cases[] = {
      {"80 bytes", "-360.txt", "ok  data/" + stem + "  8 rows\n", 0},
      {"80 bytes and a tab", "-360.txt\t",
       "FAILED  data/" + stem + "  " + stem + "-360.txt\\t: " + first_line + "\n", 1},
  };
  for (const name_case& c : cases) {
    SCOPED_TRACE(c.what);
    scratch_dir dir;
    for (const std::string& e : {c.x_ending, std::string("-090.txt"), std::string("-UP.txt")})
      put(dir.path(), "data/" + stem + e, component(counting_lines(2)));
    const run_result r =
        run_program(dir.path(), "", batch({"data", c.x_ending, "-090.txt", "-UP.txt"}));
    EXPECT_TRUE(r.exited && r.status == c.status) << status_of(r);
    EXPECT_SAME_TEXT(c.listing, r.out);
    EXPECT_EQ("", r.err);
    EXPECT_EQ(c.status == 0, fs::exists(dir / ("data/" + stem + ".csv")));
  }
}

// The catalog's station is the first component's, as cdmg2csv shows it,
// without the carriage return of a CR LF file.
TEST(LinuxOnlyBatchTruth, StationComesFromTheFirstComponent) {
  scratch_dir dir;
  put(dir.path(), "data/r-360.txt", component(counting_lines(2), "STATION X", "\r\n"));
  put(dir.path(), "data/r-090.txt", component(counting_lines(2), "STATION Y", "\r\n"));
  put(dir.path(), "data/r-UP.txt", component(counting_lines(2), "STATION Z", "\r\n"));
  const run_result r = run_program(dir.path(), "", batch(batch_arguments({"--catalog", "c.csv"})));
  EXPECT_TRUE(r.exited && r.status == 0) << status_of(r);
  EXPECT_SAME_TEXT(catalog_header_line() + counting_row("data", "r", "STATION X"),
                   read_file(dir / "c.csv"));
}

// A component that is a link still has its header read for the catalog's
// rate check.
TEST(LinuxOnlyBatchTruth, LinkedComponentHasItsRateChecked) {
  scratch_dir dir;
  std::string header = header_lines(39);
  header.replace(header.find("HEADER LINE 11"), 14, "at 100 Samples/sec");
  std::string data;
  for (const std::string& line : counting_lines(2)) data += line + "\n";
  put(dir.path(), "elsewhere/x.txt", header + data);
  put(dir.path(), "data/r-090.txt", component(counting_lines(2)));
  put(dir.path(), "data/r-UP.txt", component(counting_lines(2)));
  fs::create_symlink("../elsewhere/x.txt", dir / "data/r-360.txt");
  const run_result r = run_program(dir.path(), "", batch(batch_arguments({"--catalog", "c.csv"})));
  EXPECT_TRUE(r.exited && r.status == 0) << status_of(r);
  EXPECT_SAME_TEXT(catalog_header_line() +
                       "data,r,ok,8,\"STATION SIXTH LINE\",8.000,0.035,8.000,0.035,8.000,0.035,"
                       "header states 100 samples/s,8,8,8,,\n",
                   read_file(dir / "c.csv"));
}

// A table whose close reports the write lost is a failure of its record,
// with cdmg2csv's diagnostic, and no table is put in place.
TEST(LinuxOnlyBatchTruth, TableWhoseCloseFailsIsAFailure) {
#ifdef __SANITIZE_ADDRESS__
  GTEST_SKIP() << "the sanitizers' runtime must come first, before any preloaded library";
#endif
  scratch_dir dir;
  put_record(dir.path(), "data/r", component(counting_lines(2)));
  run_options o = batch(batch_arguments({}));
  o.preload = CDMG2CSV_CLOSE_FAILS;
  const run_result r = run_program(dir.path(), "", o);
  EXPECT_TRUE(r.exited && r.status == 1) << status_of(r);
  EXPECT_SAME_TEXT("FAILED  data/r  r.csv: write: Input/output error\n", r.out);
  EXPECT_SAME_TEXT(
      "data/r:\n"
      "write: Input/output error\n"
      "apparent state: unit 11 named r.csv\n"
      "lately writing sequential formatted external IO\n",
      r.err);
  EXPECT_FALSE(fs::exists(dir / "data/r.csv"));
  EXPECT_FALSE(fs::exists(dir / "data/r.csv.partial"));
}

// A batch started with interrupts ignored, as a shell starts a background
// job, keeps them ignored: an interrupt does nothing.
// A staged table that cannot be put in its place fails its record, and
// leaves neither the staged file nor a table.
TEST(LinuxOnlyBatchTruth, TableThatCannotBePutInPlaceIsAFailure) {
  scratch_dir dir;
  put_record(dir.path(), "data/r", component(counting_lines(2)));
  run_options o = batch(batch_arguments({}));
  o.preload = CDMG2CSV_RENAME_FAILS;
  const run_result r = run_program(dir.path(), "", o);
  EXPECT_TRUE(r.exited && r.status == 1) << status_of(r);
  EXPECT_SAME_TEXT("FAILED  data/r  r.csv: cannot put the table in place: Permission denied\n",
                   r.out);
  EXPECT_FALSE(fs::exists(dir / "data/r.csv"));
  EXPECT_FALSE(fs::exists(dir / "data/r.csv.partial"));
}

TEST(LinuxOnlyBatchTruth, IgnoredInterruptStaysIgnored) {
  scratch_dir dir;
  for (const char* r : {"data/a/r", "data/b/r"})
    put_record(dir.path(), r, component(counting_lines(2)));
  held_file held(dir / "data/a/r-090.txt");
  ASSERT_TRUE(held.held());
  run_options o = batch(batch_arguments({"-j", "1"}));
  o.ignored_signals = {SIGINT};
  live_program p = start_program(dir.path(), o);
  EXPECT_TRUE(held.wait_until_wanted()) << "the batch never reached the first record";
  kill(p.pid, SIGINT);
  // Taken, or discarded, before the record goes on.
  EXPECT_TRUE(wait_until([&] {
    return read_file("/proc/" + std::to_string(p.pid) + "/status")
               .find("ShdPnd:\t0000000000000000") != std::string::npos;
  }));
  held.release();
  const run_result r = wait_program(p, 20);
  EXPECT_TRUE(r.exited && r.status == 0) << status_of(r);
  EXPECT_SAME_TEXT("ok  data/a/r  8 rows\nok  data/b/r  8 rows\n", r.out);
  EXPECT_EQ("", r.err);
}

// A batch whose console reader has gone goes on converting: every table
// written, and the catalog whole.
TEST(LinuxOnlyBatchTruth, ConvertingGoesOnWithoutAConsoleReader) {
  scratch_dir dir;
  for (const char* r : {"data/a/r", "data/b/r"})
    put_record(dir.path(), r, component(counting_lines(2)));
  run_options o = batch(batch_arguments({"--catalog", "c.csv"}));
  o.console_reader_gone = true;
  const run_result r = run_program(dir.path(), "", o);
  EXPECT_TRUE(r.exited && r.status == 0) << status_of(r);
  EXPECT_EQ("", r.err);
  for (const char* table : {"data/a/r.csv", "data/b/r.csv"})
    EXPECT_SAME_TEXT(counting_table(2), read_file(dir / table)) << table;
  EXPECT_SAME_TEXT(
      catalog_header_line() + counting_row("data/a", "r") + counting_row("data/b", "r"),
      read_file(dir / "c.csv"));
}

// A record whose worker is stopped by someone else is interrupted, not
// failed, and the run's status says not all converted, though every other
// record did.
TEST(LinuxOnlyBatchTruth, InterruptedRecordMakesTheStatusOne) {
  scratch_dir dir;
  for (const char* r : {"data/a/r", "data/b/r", "data/c/r"})
    put_record(dir.path(), r, component(counting_lines(2)));
  held_file held(dir / "data/a/r-090.txt");
  ASSERT_TRUE(held.held());
  live_program p = start_program(dir.path(), batch(batch_arguments({"-j", "2"})));
  EXPECT_TRUE(held.wait_until_wanted()) << "the batch never reached the first record";
  EXPECT_TRUE(wait_until([&] { return file_exists(dir / "data/c/r.csv"); }));
  for (const pid_t worker : children_of(p.pid))
    if (folder_of(worker) == dir / "data/a") kill(worker, SIGTERM);
  const run_result r = wait_program(p, 20);
  EXPECT_TRUE(r.exited && r.status == 1) << status_of(r);
  EXPECT_SAME_TEXT("INTERRUPTED  data/a/r\nok  data/b/r  8 rows\nok  data/c/r  8 rows\n", r.out);
  EXPECT_SAME_TEXT("cdmg2csv-batch: interrupted; the records not listed were not converted\n",
                   r.err);
}

// Trailing blanks and the line end cut off, to compare what a terminal
// line shows.
std::string shown_part(std::string s) {
  while (!s.empty() && (s.back() == ' ' || s.back() == '\n')) s.pop_back();
  return s;
}

// On a terminal, the last progress line before it is cleared counts every
// record with 0 s left, and each line rewritten in place leaves nothing of a
// longer one before it: a terminal's line, played through, shows after
// each rewrite just what was written.
TEST(LinuxOnlyBatchTruth, ProgressEndsAtZeroSecondsLeft) {
  scratch_dir dir;
  for (const char* r : {"p", "q", "s"})
    put_record(dir.path(), std::string("data/") + r, component(counting_lines(2)));
  write_file(dir / "command", std::string("'") + CDMG2CSV_BATCH_BINARY +
                                  "' data -360.txt -090.txt -UP.txt > listing.txt\n");
  const std::string command =
      "cd '" + dir.path() + "' && script -qec 'sh command' terminal.txt > /dev/null";
  ASSERT_EQ(0, std::system(command.c_str()));
  const std::string terminal = read_file(dir / "terminal.txt");
  std::string screen, written, last_progress;
  std::size_t column = 0;
  for (const char c : terminal) {
    if (c == '\r' || c == '\n') {
      EXPECT_EQ(shown_part(written), shown_part(screen)) << terminal;
      if (written.find(" records, ") != std::string::npos) last_progress = written;
      written.clear();
      column = 0;
      if (c == '\n') screen.clear();
      continue;
    }
    if (column < screen.size())
      screen[column] = c;
    else
      screen += c;
    ++column;
    written += c;
  }
  EXPECT_EQ("", shown_part(screen)) << "not cleared at the end";
  EXPECT_TRUE(last_progress.starts_with(" 3/3 records, 0 failed, ")) << last_progress;
  EXPECT_TRUE(shown_part(last_progress).ends_with(" records/s, 0 s left")) << last_progress;
}

// --resume keeps a record only where the old catalog's row is the record's
// own, its table has the rows listed and is newer than its components; and
// it reads back every field the batch writes, line ends and all. Each case
// makes a tree and an old catalog, most by a first run, then resumes.
TEST(LinuxOnlyBatchTruth, ResumeKeepsOnlyWhatIsCurrent) {
  const std::vector<std::string> arguments = batch_arguments({"--catalog", "c.csv", "--resume"});
  // Records of counting components, older than anything a run writes.
  const auto put_records = [](const scratch_dir& dir, const std::vector<std::string>& records,
                              const std::string& station = "STATION SIXTH LINE") {
    for (const std::string& r : records) {
      put_record(dir.path(), r, component(counting_lines(2), station));
      for (const std::string& e : endings())
        fs::last_write_time(dir / (r + e),
                            fs::file_time_type::clock::now() - std::chrono::seconds(10));
    }
  };
  const auto first_run = [&arguments](const scratch_dir& dir) {
    run_program(dir.path(), "", batch(arguments));
  };
  const auto table_time = [](const scratch_dir& dir, const std::string& table) {
    return fs::last_write_time(dir / table);
  };
  struct resume_case {
    const char* what;
    std::function<void(const scratch_dir&)> prepare;
    std::string listing;
    int status;
    bool same_catalog;  // the catalog written again as it was
  };
  const resume_case cases[] = {
      {"a count of rows beyond the store (33000 samples), or not a number, trusted for nothing",
       [&](const scratch_dir& dir) {
         put_records(dir, {"data/p", "data/q", "data/s"});
         write_file(dir / "c.csv",
                    "folder,record,status,rows,station,peak_x,time_x,peak_y,time_y,peak_z,time_z,"
                    "rate_check,reason\n"
                    "data,p,ok,2147483648,\"\",,,,,,,,\n"
                    "data,q,ok,x,\"\",,,,,,,,\n"
                    "data,s,ok,33001,\"\",,,,,,,,\n");
         for (const char* r : {"p", "q", "s"})
           write_file(dir / (std::string("data/") + r + ".csv"), "");
         // Tables of the sizes listed, holes all through.
         fs::resize_file(dir / "data/p.csv", 2147483648ull * 41);
         fs::resize_file(dir / "data/s.csv", 33001ull * 41);
       },
       "ok  data/p  8 rows\nok  data/q  8 rows\nok  data/s  8 rows\n", 0, false},
      {"a table that changed, or a component newer than its table, converted again",
       [&](const scratch_dir& dir) {
         put_records(dir, {"data/p", "data/q", "data/s"});
         first_run(dir);
         write_file(dir / "data/p.csv", "short");
         fs::last_write_time(dir / "data/q-UP.txt",
                             table_time(dir, "data/q.csv") + std::chrono::seconds(5));
       },
       "ok  data/p  8 rows\nok  data/q  8 rows\nok  data/s  8 rows (kept)\n", 0, true},
      {"a component as new as its table, converted again",
       [&](const scratch_dir& dir) {
         put_records(dir, {"data/p", "data/q"});
         first_run(dir);
         fs::last_write_time(dir / "data/p-360.txt", table_time(dir, "data/p.csv"));
       },
       "ok  data/p  8 rows\nok  data/q  8 rows (kept)\n", 0, true},
      {"rows of records no longer there, passed over to the record's own",
       [&](const scratch_dir& dir) {
         put_records(dir, {"data/a", "data/b", "data/p"});
         first_run(dir);
         for (const char* r : {"a", "b"})
           for (const std::string& e : endings()) fs::remove(dir / (std::string("data/") + r + e));
       },
       "ok  data/p  8 rows (kept)\n", 0, false},
      {"fields holding line ends, quoted and read back",
       [&](const scratch_dir& dir) {
         put_records(dir, {"data/a\nx"});
         put_records(dir, {"data/q"}, "STATION\rQ");
         first_run(dir);
       },
       "FAILED  data/a\\nx  name holds a line end: a\\nx-360.txt\nok  data/q  8 rows (kept)\n", 1,
       true},
  };
  for (const resume_case& c : cases) {
    SCOPED_TRACE(c.what);
    scratch_dir dir;
    c.prepare(dir);
    const std::string before = read_file(dir / "c.csv");
    const run_result r = run_program(dir.path(), "", batch(arguments));
    EXPECT_TRUE(r.exited && r.status == c.status) << status_of(r) << "\n" << r.err;
    EXPECT_SAME_TEXT(c.listing, r.out);
    EXPECT_EQ("", r.err);
    if (c.same_catalog) {
      EXPECT_SAME_TEXT(before, read_file(dir / "c.csv"));
    }
  }
}

#endif

}  // namespace
}  // namespace cdmg2csv::testing
