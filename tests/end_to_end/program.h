#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

namespace cdmg2csv::testing {

/// A fresh directory under the system's temporary folder, removed with its
/// content when the object goes. Open to every user, so that the program can
/// run there under an unprivileged account.
class scratch_dir {
 public:
  scratch_dir();
  ~scratch_dir();
  scratch_dir(const scratch_dir&) = delete;
  scratch_dir& operator=(const scratch_dir&) = delete;

  const std::string& path() const { return path_; }
  std::string operator/(const std::string& name) const { return path_ + "/" + name; }

 private:
  std::string path_;
};

struct run_result {
  std::string out;
  std::string err;
  bool exited = false;  // ended by exit, with `status`
  int status = -1;
  int signal = 0;            // killed by this signal
  bool core_dumped = false;  // and the system says it left a core dump
  bool timed_out = false;    // still running at the deadline, then killed
  long peak_memory_kib = 0;  // the program's peak resident memory, as last seen
};

/// How a run is set up beyond its directory and standard input. Under wine
/// only the directory and standard input apply.
struct run_options {
  // The program to run, and its arguments: by default the converter, with
  // none.
  const char* program = CDMG2CSV_BINARY;
  std::vector<std::string> arguments = {};
  // A process group of its own, as a shell gives a job: a terminal's
  // interrupt goes to the whole group.
  bool own_process_group = false;
  // Run with file permissions applying to it, even when the tests run as
  // root: as root without the capabilities that pass over them, or, where
  // those cannot be dropped, as nobody. Needed wherever a test relies on a
  // file being unreadable or read-only.
  bool unprivileged = false;
  std::vector<int> ignored_signals = {};  // ignored when the program starts
  std::vector<int> closed_streams = {};   // standard descriptors closed at start
  long file_size_limit = -1;              // bytes, as `ulimit -f`; -1 for none
  bool core_dumps = false;                // as `ulimit -c unlimited`; else none
  // Standard output a pipe whose reader has gone before the program starts.
  bool console_reader_gone = false;
  // Standard input (of start_program) a pipe in non-blocking mode, as some
  // job runners hand it on.
  bool nonblocking_input = false;
  // The null device hidden, as in a bare chroot: the program runs in a
  // mount namespace of its own with an empty /dev. Needs root.
  bool without_dev = false;
  // A shared library loaded into the program before any other, and into
  // every program it starts, as LD_PRELOAD does; empty for none.
  std::string preload = {};
};

/// Runs the built program in `dir` with `input` on standard input, as a user
/// would from a shell, and collects everything it shows.
run_result run_program(const std::string& dir, const std::string& input, run_options options = {});

/// A running program whose standard input stays open until `close_input`.
struct live_program {
  pid_t pid = -1;
  int input_fd = -1;
  // With nonblocking_input: the test's own copy of the program's end of
  // the pipe, which shares its mode.
  int program_input_fd = -1;
  std::string out_path;
  std::string err_path;
};
live_program start_program(const std::string& dir, run_options options = {});
void send_input(live_program& p, const std::string& text);
void close_input(live_program& p);
/// Waits until standard output holds `text`, or about ten seconds.
bool wait_for_output(const live_program& p, const std::string& text);
/// Closes standard input and waits for the end, at most `seconds`; a
/// program still running then is killed and reported as timed out.
run_result wait_program(live_program& p, int seconds = 30);
/// The same, with standard input left open until the end: a request to end
/// the run must end it without the end of its input.
run_result wait_program_with_input_open(live_program& p, int seconds = 30);
/// Whether runs can have without_dev here: as root, with mount namespaces.
bool dev_can_be_hidden();
/// Whether the program is still running.
bool still_running(const live_program& p);

std::string read_file(const std::string& path);

/// A file the program wrote, with Windows line ends made Unix ones where the
/// program is the Windows one: every CR LF becomes LF, and a line feed
/// without its carriage return is marked, so that no comparison passes.
std::string read_output(const std::string& path);
std::string as_unix_lines(const std::string& text);

/// Whether the run ended by abort after a reported failure: killed by
/// SIGABRT, or on Windows exited with status 3.
bool aborted(const run_result& r);
/// Opens the FIFO at `path` as its reader and reads until its writers have
/// gone, giving up after `seconds` without one.
std::string read_fifo(const std::string& path, int seconds = 10);
void write_file(const std::string& path, const std::string& content);
bool file_exists(const std::string& path);

/// "" when equal; otherwise where the two texts first differ, with both lines
/// shown and their line ends and control characters made visible.
std::string first_difference(const std::string& expected, const std::string& actual);

}  // namespace cdmg2csv::testing

/// Compares two texts byte for byte and, on a mismatch, says where.
#define EXPECT_SAME_TEXT(expected, actual) \
  EXPECT_EQ("", ::cdmg2csv::testing::first_difference((expected), (actual)))
