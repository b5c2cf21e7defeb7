/*
 * Runs the built program as a child process for the end-to-end tests and reports how it ended. A
 * forked child sets up its standard streams, working directory, signal dispositions, resource
 * limits and privileges in exec_child, then execs. The parent, in collect, polls for the end while
 * sampling peak memory, then reads the console and standard error back from files. run_program
 * gives the whole input up front from a file; start_program, send_input and wait_program drive a
 * run through a pipe instead. The rest are file helpers, Windows line-ending normalisation and a
 * message that locates the first difference between two texts.
 */
#include "end_to_end/program.h"

#include <fcntl.h>
#include <linux/capability.h>
#include <poll.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <thread>

namespace cdmg2csv::testing {
namespace {

// The uid and gid the child switches to when, as root, it cannot drop its capabilities.
constexpr uid_t nobody = 65534;

// Must be called right after the call it checks, while errno still holds that call's error.
void check(bool ok, const char* what) {
  if (!ok) throw std::runtime_error(std::string(what) + ": " + std::strerror(errno));
}

#ifndef CDMG2CSV_WINDOWS
// File permissions made to apply to root as to anyone: the capabilities
// that pass over them, gone from the bounding set, which is all root gets at
// its next exec. Root stays the owner of the build and the test files,
// wherever the build is: an account such as nobody may not reach a build
// under /root.
bool without_permission_override() {
  // Both drops must succeed. Without the right to change the bounding set the first one fails, and
  // the second is not tried.
  return prctl(PR_CAPBSET_DROP, CAP_DAC_OVERRIDE, 0, 0, 0) == 0 &&
         prctl(PR_CAPBSET_DROP, CAP_DAC_READ_SEARCH, 0, 0, 0) == 0;
}

// An empty /dev in a mount namespace of this process's own, changes to
// which reach no other.
bool hide_dev() {
  // Order matters: only after the new namespace exists and every mount under / is made private can
  // the tmpfs over /dev stay out of the parent's namespace.
  return unshare(CLONE_NEWNS) == 0 &&
         mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0 &&
         mount("none", "/dev", "tmpfs", 0, nullptr) == 0;
}
#endif

// The child side: standard streams from the given descriptors, then the
// program, with no arguments.
[[noreturn]] void exec_child(const std::string& dir, int in, int out, int err,
                             const run_options& options) {
  // The original descriptors carry O_CLOEXEC and vanish at exec. dup2 gives the standard
  // descriptors copies without that flag, so those copies survive it.
  dup2(in, STDIN_FILENO);
  dup2(out, STDOUT_FILENO);
  dup2(err, STDERR_FILENO);
  // The exit codes 127 and 126 tell a failed setup apart from the program's own exits.
  if (chdir(dir.c_str()) != 0) _exit(127);
#ifdef CDMG2CSV_WINDOWS
  (void)options;  // wine runs as the owner of its prefix, with no limits
#else
  if (options.without_dev && !hide_dev()) _exit(126);
  if (!options.preload.empty()) setenv("LD_PRELOAD", options.preload.c_str(), 1);
  // Done after the dup2 calls, so closing 0 leaves the program with no standard input at all.
  for (const int fd : options.closed_streams) close(fd);
  // Ignored dispositions survive exec, so both signals are reset first; ignored_signals is applied
  // after and therefore wins.
  for (const int sig : {SIGINT, SIGPIPE}) signal(sig, SIG_DFL);
  for (const int sig : options.ignored_signals) signal(sig, SIG_IGN);
  // No core dump at all unless the options ask for one.
  const rlim_t core = options.core_dumps ? RLIM_INFINITY : 0;
  const rlimit core_limit{core, core};
  setrlimit(RLIMIT_CORE, &core_limit);
  // A negative limit means no file size limit is set.
  if (options.file_size_limit >= 0) {
    const rlimit size_limit{static_cast<rlim_t>(options.file_size_limit),
                            static_cast<rlim_t>(options.file_size_limit)};
    setrlimit(RLIMIT_FSIZE, &size_limit);
  }
  // The blocked-signal mask also survives exec, so the program starts with nothing blocked.
  sigset_t none;
  sigemptyset(&none);
  sigprocmask(SIG_SETMASK, &none, nullptr);
  // Without the right to drop capabilities, as an account that has none.
  if (options.unprivileged && geteuid() == 0 && !without_permission_override()) {
    // setgid goes first, because once the uid is no longer root, changing the gid would be
    // refused.
    if (setgid(nobody) != 0 || setuid(nobody) != 0) _exit(127);
  }
#endif
  if (options.own_process_group) setpgid(0, 0);
  // argv[0] is the program path. execv's signature needs char*, but the strings are not written
  // through it.
  std::vector<char*> argv = {const_cast<char*>(options.program)};
  for (const std::string& a : options.arguments) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  execv(options.program, argv.data());
  // Reached only if execv failed.
  _exit(127);
}

// The program's own peak resident memory so far, in KiB; 0 before its exec
// and once it has ended. Read from /proc rather than from wait4, whose figure
// also counts the memory of this test process that the forked child held
// before its exec.
long peak_memory_kib(pid_t pid) {
  // /proc status lists Name before VmHWM, so `program` is set before the figure is read. Before
  // the exec the child still carries another name, and 0 is returned. atol skips the spaces after
  // "VmHWM:" and stops at " kB".
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  std::string line;
  bool program = false;
  while (std::getline(status, line)) {
    if (line.rfind("Name:", 0) == 0) program = line.find("cdmg2csv") != std::string::npos;
    if (program && line.rfind("VmHWM:", 0) == 0) return std::atol(line.c_str() + 6);
  }
  return 0;
}

// Waits for the program's end, at most `seconds` (forever if negative),
// watching its memory meanwhile.
run_result collect(pid_t pid, const std::string& out_path, const std::string& err_path,
                   int seconds = -1) {
  int status = 0;
  run_result r;
  // Computed even for a negative `seconds`, but then never consulted.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
  for (;;) {
    // Polls every millisecond with WNOHANG rather than blocking, so memory can be sampled and the
    // deadline kept.
    const pid_t done = waitpid(pid, &status, WNOHANG);
    if (done == pid) break;
    // A result of 0 means the child is still running; an interrupted call is retried, and any
    // other error throws.
    check(done == 0 || errno == EINTR, "waitpid");
    r.peak_memory_kib = std::max(r.peak_memory_kib, peak_memory_kib(pid));
    // The child is killed only once; the loop still waits for its status, which then reports
    // SIGKILL.
    if (seconds >= 0 && std::chrono::steady_clock::now() > deadline && !r.timed_out) {
      kill(pid, SIGKILL);
      r.timed_out = true;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  // core_dumped, exited, status and signal all come from the one wait status.
  r.core_dumped = WIFSIGNALED(status) && WCOREDUMP(status);
  r.out = read_output(out_path);
  r.err = read_output(err_path);
  r.exited = WIFEXITED(status);
  if (r.exited) r.status = WEXITSTATUS(status);
  if (WIFSIGNALED(status)) r.signal = WTERMSIG(status);
  return r;
}

// Puts a line into a failure message as one line: CR and LF become \r and \n, other bytes below 32
// become \xNN (a tab becomes \x09), and bytes of 128 and up pass through unchanged.
std::string visible(const std::string& line) {
  std::string v;
  for (const char c : line) {
    if (c == '\r')
      v += "\\r";
    else if (c == '\n')
      v += "\\n";
    else if (static_cast<unsigned char>(c) < 32) {
      char hex[8];
      std::snprintf(hex, sizeof hex, "\\x%02x", static_cast<unsigned>(c));
      v += hex;
    } else {
      v += c;
    }
  }
  return v;
}

}  // namespace

scratch_dir::scratch_dir() {
  std::string pattern = (std::filesystem::temp_directory_path() / "cdmg2csv-XXXXXX").string();
  // mkdtemp replaces the XXXXXX in place and creates a new directory.
  check(mkdtemp(pattern.data()) != nullptr, "mkdtemp");
  path_ = pattern;
  // Opened to everyone, so a child that switched to nobody can still create files there.
  chmod(path_.c_str(), 0777);
}

scratch_dir::~scratch_dir() {
  std::error_code ignored;
  // The error_code overload does not throw, so neither does this destructor.
  std::filesystem::remove_all(path_, ignored);
}

run_result run_program(const std::string& dir, const std::string& input, run_options options) {
  // Input comes from a regular file, so the program reads all of it and then meets end of file.
  const std::string in_path = dir + "/.stdin";
  const std::string out_path = dir + "/.stdout";
  const std::string err_path = dir + "/.stderr";
  write_file(in_path, input);
  const int in = open(in_path.c_str(), O_RDONLY | O_CLOEXEC);
  int out = -1;
  // A pipe whose read end is closed at once, so every write to standard output fails as broken. No
  // .stdout is created in this case, and reading it back gives an empty string.
  if (options.console_reader_gone) {
    int console[2];
    check(pipe2(console, O_CLOEXEC) == 0, "pipe");
    close(console[0]);
    out = console[1];
  } else {
    out = open(out_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  }
  const int err = open(err_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  check(in >= 0 && out >= 0 && err >= 0, "open standard streams");
  const pid_t pid = fork();
  check(pid >= 0, "fork");
  // exec_child never returns.
  if (pid == 0) exec_child(dir, in, out, err, options);
  // The parent closes its copies so that, in the pipe case, no reader remains.
  close(in);
  close(out);
  close(err);
  run_result r = collect(pid, out_path, err_path);
  // Removed so these stream files do not show up among the case's files.
  unlink(in_path.c_str());
  unlink(out_path.c_str());
  unlink(err_path.c_str());
  return r;
}

live_program start_program(const std::string& dir, run_options options) {
  live_program p;
  p.out_path = dir + "/.stdout";
  p.err_path = dir + "/.stderr";
  int pipe_fds[2];
  check(pipe2(pipe_fds, O_CLOEXEC) == 0, "pipe");
  // O_NONBLOCK is set on the open file description the child also receives. A duplicate numbered 3
  // or above stays in the test process and is closed at exec.
  if (options.nonblocking_input) {
    check(fcntl(pipe_fds[0], F_SETFL, O_NONBLOCK) == 0, "fcntl");
    p.program_input_fd = fcntl(pipe_fds[0], F_DUPFD_CLOEXEC, 3);
  }
  const int out = open(p.out_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  const int err = open(p.err_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  check(out >= 0 && err >= 0, "open standard streams");
  p.pid = fork();
  check(p.pid >= 0, "fork");
  if (p.pid == 0) exec_child(dir, pipe_fds[0], out, err, options);
  close(pipe_fds[0]);
  close(out);
  close(err);
  // The write end stays with the test; the program sees end of input only when close_input closes
  // it.
  p.input_fd = pipe_fds[1];
  return p;
}

void send_input(live_program& p, const std::string& text) {
  // A single write that must be complete; into a pipe, a text longer than the pipe's buffer blocks
  // until the program reads.
  check(write(p.input_fd, text.data(), text.size()) == static_cast<ssize_t>(text.size()),
        "write to the program");
}

void close_input(live_program& p) {
  if (p.input_fd >= 0) close(p.input_fd);
  // Calling this again does nothing, because the descriptor is set to -1.
  p.input_fd = -1;
}

bool wait_for_output(const live_program& p, const std::string& text) {
  // Up to 1000 tries 10 ms apart, about 10 seconds, rereading the whole console file each time.
  for (int k = 0; k < 1000; ++k) {
    if (read_file(p.out_path).find(text) != std::string::npos) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return false;
}

run_result wait_program(live_program& p, int seconds) {
  // Input is closed first, so a program waiting for more sees end of file.
  close_input(p);
  return collect(p.pid, p.out_path, p.err_path, seconds);
}

run_result wait_program_with_input_open(live_program& p, int seconds) {
  // Input stays open until the end, so end of file cannot be what ends the run.
  run_result r = collect(p.pid, p.out_path, p.err_path, seconds);
  close_input(p);
  return r;
}

bool dev_can_be_hidden() {
#ifdef CDMG2CSV_WINDOWS
  return false;
#else
  if (geteuid() != 0) return false;
  // The probe runs in a forked child, so this process's mounts stay as they are; it must also find
  // /dev/null gone afterwards.
  const pid_t pid = fork();
  check(pid >= 0, "fork");
  if (pid == 0) _exit(hide_dev() && !file_exists("/dev/null") ? 0 : 1);
  int status = 0;
  waitpid(pid, &status, 0);
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
#endif
}

bool still_running(const live_program& p) {
  siginfo_t info{};
  // WNOWAIT leaves the child to be reaped later. si_pid stays 0 while the child has not exited,
  // which is why `info` is zeroed.
  return waitid(P_PID, static_cast<id_t>(p.pid), &info, WEXITED | WNOHANG | WNOWAIT) == 0 &&
         info.si_pid == 0;
}

std::string read_file(const std::string& path) {
  // A file that cannot be opened reads as an empty string.
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

std::string read_fifo(const std::string& path, int seconds) {
  // Opened without waiting for a writer; poll then waits for the first one,
  // and reports its end, but never one that came and went before the open.
  const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  check(fd >= 0, "open FIFO");
  std::string data;
  char chunk[65536];
  pollfd p{fd, POLLIN, 0};
  // Ends at end of file (read gives 0 once the writer closes), at a timeout with no data, or on a
  // poll error. A read of -1, such as EAGAIN, just polls again.
  while (poll(&p, 1, seconds * 1000) > 0) {
    const ssize_t n = read(fd, chunk, sizeof chunk);
    if (n == 0) break;
    if (n > 0) data.append(chunk, static_cast<std::size_t>(n));
  }
  close(fd);
  return data;
}

std::string as_unix_lines(const std::string& text) {
#ifdef CDMG2CSV_WINDOWS
  std::string lines;
  for (std::size_t k = 0; k < text.size(); ++k) {
    // Drops the CR of each CR LF and marks a bare LF, so "a\r\nb\n" becomes "a\nb<LF without
    // CR>\n"; on other platforms the text is returned unchanged.
    if (text[k] == '\r' && k + 1 < text.size() && text[k + 1] == '\n') continue;
    if (text[k] == '\n' && (k == 0 || text[k - 1] != '\r')) lines += "<LF without CR>";
    lines += text[k];
  }
  return lines;
#else
  return text;
#endif
}

std::string read_output(const std::string& path) {
  return as_unix_lines(read_file(path));
}

bool aborted(const run_result& r) {
#ifdef CDMG2CSV_WINDOWS
  return r.exited && r.status == 3;
#else
  // Only a death by SIGABRT counts, not a nonzero exit status.
  return r.signal == SIGABRT;
#endif
}

void write_file(const std::string& path, const std::string& content) {
  // Opened in binary mode, so no line ending is translated; the stream state is checked after the
  // write.
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << content;
  check(static_cast<bool>(out), "write file");
}

bool file_exists(const std::string& path) {
  struct stat st;
  // Uses lstat, so a link counts even when its target is missing.
  return lstat(path.c_str(), &st) == 0;
}

std::string first_difference(const std::string& expected, const std::string& actual) {
  if (expected == actual) return "";
  std::size_t at = 0;
  while (at < expected.size() && at < actual.size() && expected[at] == actual[at]) ++at;
  const std::size_t line_start = expected.rfind('\n', at == 0 ? 0 : at - 1);
  const std::size_t from = line_start == std::string::npos || at == 0 ? 0 : line_start + 1;
  int line = 1;
  for (std::size_t k = 0; k < from; ++k) line += expected[k] == '\n';
  const auto line_of = [from](const std::string& s) {
    if (from >= s.size()) return std::string("<end>");
    const std::size_t end = s.find('\n', from);
    return visible(s.substr(from, end == std::string::npos ? std::string::npos : end - from + 1));
  };
  std::ostringstream m;
  m << "first difference at line " << line << ", column " << (at - from + 1) << "\n"
    << "  expected: " << line_of(expected) << "\n"
    << "  actual:   " << line_of(actual) << "\n"
    << "  (lengths " << expected.size() << " and " << actual.size() << ")";
  return m.str();
}

}  // namespace cdmg2csv::testing
