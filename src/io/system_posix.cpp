// The operating-system seam on POSIX systems.
#include <fcntl.h>
#include <poll.h>
#include <sys/mman.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "io/system.h"

#ifdef __GLIBC__
#include <malloc.h>
#endif

#ifdef __linux__
#include <sys/prctl.h>
#endif

namespace cdmg2csv::sys {
namespace {

sigset_t mask_before_hold;

bool holds_nul(std::string_view name) {
  return name.find('\0') != std::string_view::npos;
}

file_info info_of(const struct stat& st) {
  file_info info;
  info.kind = S_ISREG(st.st_mode)    ? file_kind::regular
              : S_ISDIR(st.st_mode)  ? file_kind::directory
              : S_ISFIFO(st.st_mode) ? file_kind::fifo
                                     : file_kind::other;
  info.device = static_cast<unsigned long long>(st.st_dev);
  info.inode = static_cast<unsigned long long>(st.st_ino);
  info.size = static_cast<long long>(st.st_size);
  return info;
}

}  // namespace

void open_standard_streams() {
  for (int fd = stdin_fd; fd <= stderr_fd; ++fd) {
    if (::fcntl(fd, F_GETFD) >= 0 || errno != EBADF) continue;
    // The lowest free descriptor is this one: 0 to fd - 1 are open by now.
    if (::open("/dev/null", O_RDWR) == fd) continue;
    constexpr char message[] =
        "cdmg2csv: a standard stream is closed and /dev/null cannot be opened\n";
    (void)!::write(stderr_fd, message, sizeof message - 1);
    abort_without_core();
  }
}

std::vector<std::string> command_line(int argc, char** argv) {
  if (argc < 1) return {std::string()};
  return std::vector<std::string>(argv, argv + argc);
}

bool names_ignore_case() {
  return false;
}

int look_up(std::string_view name, file_info& info) {
  if (holds_nul(name)) return -EINVAL;
  struct stat st;
  if (::stat(std::string(name).c_str(), &st) != 0) return -errno;
  info = info_of(st);
  return 0;
}

int look_up(int fd, file_info& info) {
  struct stat st;
  if (::fstat(fd, &st) != 0) return -errno;
  info = info_of(st);
  return 0;
}

int look_up_here(std::string_view name, file_info& info) {
  if (holds_nul(name)) return -EINVAL;
  struct stat st;
  if (::lstat(std::string(name).c_str(), &st) != 0) return -errno;
  info = info_of(st);
  if (S_ISLNK(st.st_mode)) info.kind = file_kind::link;
  return 0;
}

int make_folder(std::string_view name) {
  if (holds_nul(name)) return -EINVAL;
  return ::mkdir(std::string(name).c_str(), 0777) == 0 ? 0 : -errno;
}

std::FILE* open_stream(const std::string& name, const char* mode) {
  return std::fopen(name.c_str(), mode);
}

int replace_file(std::string_view from, std::string_view to) {
  if (holds_nul(from) || holds_nul(to)) return -EINVAL;
  return ::rename(std::string(from).c_str(), std::string(to).c_str()) == 0 ? 0 : -errno;
}

int remove_file(std::string_view name) {
  if (holds_nul(name)) return -EINVAL;
  return ::unlink(std::string(name).c_str()) == 0 ? 0 : -errno;
}

int open(std::string_view name, open_mode mode) {
  if (holds_nul(name)) return -EINVAL;
  int flags = O_CLOEXEC;
  switch (mode) {
    case open_mode::read: flags |= O_RDONLY; break;
    case open_mode::read_now: flags |= O_RDONLY | O_NONBLOCK; break;
    case open_mode::read_write: flags |= O_RDWR; break;
    case open_mode::write: flags |= O_WRONLY; break;
    case open_mode::write_now: flags |= O_WRONLY | O_NONBLOCK; break;
    case open_mode::create: flags |= O_RDWR | O_CREAT; break;
    // With O_EXCL no link at the name is followed: the open fails.
    case open_mode::create_new: flags |= O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW; break;
  }
  int fd;
  do fd = ::open(std::string(name).c_str(), flags, 0666);
  while (fd < 0 && errno == EINTR);
  if (fd < 0) return -errno;
  // Once open, writes wait as any others do.
  if (mode == open_mode::write_now) ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  return fd;
}

long read(int fd, char* p, std::size_t n) {
  for (;;) {
    const ssize_t r = ::read(fd, p, n);
    if (r >= 0) return r;
    if (errno != EINTR) return -errno;
  }
}

long write(int fd, const char* p, std::size_t n) {
  for (;;) {
    const ssize_t r = ::write(fd, p, n);
    if (r > 0 || (r == 0 && n == 0)) return r;
    if (r == 0) return -EIO;  // no system does this; a caller would loop
    if (errno != EINTR) return -errno;
  }
}

int cut(int fd, long long length) {
  return ::ftruncate(fd, static_cast<off_t>(length)) == 0 ? 0 : -errno;
}

int close(int fd) {
  return ::close(fd) == 0 ? 0 : -errno;
}

void never_wait_in_write(int fd) {
  const int flags = ::fcntl(fd, F_GETFL);
  if (flags >= 0) ::fcntl(fd, F_SETFL, flags | O_NONBLOCK);
}

namespace {
void wait_for(int fd, short events) {
  pollfd p{fd, events, 0};
  while (::poll(&p, 1, -1) < 0 && errno == EINTR) {
  }
}
}  // namespace

void wait_writable(int fd) {
  wait_for(fd, POLLOUT);
}

void wait_writable_at_most(int fd, int milliseconds) {
  pollfd p{fd, POLLOUT, 0};
  (void)::poll(&p, 1, milliseconds);
}

void wait_readable(int fd) {
  wait_for(fd, POLLIN);
}

std::size_t atomic_write_size() {
  return PIPE_BUF;
}

void keep_freed_memory() {
#ifdef __GLIBC__
  // Blocks up to the largest threshold glibc takes come from the heap, not
  // from a mapping of their own unmapped when freed, and the heap's top is
  // not given back until this much of it is free.
  constexpr int heap_blocks_up_to = 32 << 20;
  (void)::mallopt(M_MMAP_THRESHOLD, heap_blocks_up_to);
  (void)::mallopt(M_TRIM_THRESHOLD, 2 * heap_blocks_up_to);
#endif
}

void prepare_memory(void* p, std::size_t n) {
#ifdef MADV_POPULATE_WRITE
  // Whole pages only: the first and last may be shared with other data.
  const auto page = static_cast<std::uintptr_t>(::sysconf(_SC_PAGESIZE));
  const auto begin = (reinterpret_cast<std::uintptr_t>(p) + page - 1) & ~(page - 1);
  const auto end = (reinterpret_cast<std::uintptr_t>(p) + n) & ~(page - 1);
  if (end > begin)
    (void)::madvise(reinterpret_cast<void*>(begin), end - begin, MADV_POPULATE_WRITE);
#else
  (void)p;
  (void)n;
#endif
}

void begin_table_write() {
  sigset_t all;
  sigfillset(&all);
  ::sigprocmask(SIG_BLOCK, &all, &mask_before_hold);
}

void end_table_write() {
  ::sigprocmask(SIG_SETMASK, &mask_before_hold, nullptr);
}

void wait_for_table_write() {}

bool signal_ignored(int sig) {
  struct sigaction current {};
  ::sigaction(sig, nullptr, &current);
  return current.sa_handler == SIG_IGN;
}

void install_handler(int sig, signal_handler handler) {
  struct sigaction sa {};
  sa.sa_handler = handler;
  sigfillset(&sa.sa_mask);
  ::sigaction(sig, &sa, nullptr);
}

void report_write_signals_as_errors() {
  // Ignored, they no longer kill: the write fails with EFBIG or EPIPE instead.
  std::signal(SIGXFSZ, SIG_IGN);
  std::signal(SIGPIPE, SIG_IGN);
}

void raise_by_default(int sig) {
  struct sigaction dfl {};
  dfl.sa_handler = SIG_DFL;
  ::sigaction(sig, &dfl, nullptr);
  ::raise(sig);
}

void end_by_stop(int sig) {
  raise_by_default(sig);
  // The signal is taken once a handler returns; from elsewhere at once.
  ::_exit(1);
}

void exit_now(int status) {
  ::_exit(status);
}

void forbid_core_dump() {
  const rlimit none{0, 0};
  ::setrlimit(RLIMIT_CORE, &none);
#ifdef __linux__
  // A core_pattern that pipes to a collector ignores the limit; this does not.
  ::prctl(PR_SET_DUMPABLE, 0, 0, 0, 0);
#endif
}

void abort_without_core() {
  forbid_core_dump();
  std::signal(SIGABRT, SIG_DFL);
  std::abort();
}

}  // namespace cdmg2csv::sys
