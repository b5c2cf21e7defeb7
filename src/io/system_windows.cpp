// The operating-system seam on Windows, through the C runtime's wide calls.
#include <direct.h>
#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>
#include <windows.h>
// After windows.h, whose types it takes as declared.
#include <shellapi.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <string>

#include "constants.h"
#include "io/system.h"
#include "io/wide_names_windows.h"

namespace cdmg2csv::sys {
namespace {

// Taken around each table write and by the interrupt handler, which the C
// runtime runs on a thread of its own: the handler never sees a write done
// but not yet counted.
CRITICAL_SECTION table_writes;
const bool table_writes_ready = [] {
  InitializeCriticalSection(&table_writes);
  return true;
}();

bool holds_nul(std::string_view name) {
  return name.find('\0') != std::string_view::npos;
}

// Kind and size from the C runtime; identity from the file system, as the
// runtime gives every file the same inode number.
int info_of(HANDLE handle, const struct _stat64& st, file_info& info) {
  info.kind = (st.st_mode & _S_IFMT) == _S_IFREG   ? file_kind::regular
              : (st.st_mode & _S_IFMT) == _S_IFDIR ? file_kind::directory
                                                   : file_kind::other;
  info.size = static_cast<long long>(st.st_size);
  BY_HANDLE_FILE_INFORMATION id;
  if (handle != INVALID_HANDLE_VALUE && GetFileInformationByHandle(handle, &id)) {
    info.device = id.dwVolumeSerialNumber;
    info.inode = (static_cast<unsigned long long>(id.nFileIndexHigh) << 32) | id.nFileIndexLow;
  } else {
    info.device = info.inode = 0;
  }
  return 0;
}

}  // namespace

void open_standard_streams() {
  for (int fd = stdin_fd; fd <= stderr_fd; ++fd) {
    // -2: the runtime's mark of a standard stream the program was started
    // without; -1: closed.
    const intptr_t handle = _get_osfhandle(fd);
    if (handle != -1 && handle != -2) continue;
    const int null = _open("NUL", _O_RDWR);
    if (null >= 0 && (null == fd || _dup2(null, fd) == 0)) {
      if (null != fd) _close(null);
      continue;
    }
    constexpr char message[] = "cdmg2csv: a standard stream is closed and NUL cannot be opened\r\n";
    (void)_write(stderr_fd, message, sizeof message - 1);
    abort_without_core();
  }
}

std::vector<std::string> command_line(int argc, char** argv) {
  int count = 0;
  wchar_t** wide = CommandLineToArgvW(GetCommandLineW(), &count);
  if (wide == nullptr)
    return argc < 1 ? std::vector<std::string>{std::string()}
                    : std::vector<std::string>(argv, argv + argc);
  std::vector<std::string> words;
  for (int k = 0; k < count; ++k) words.push_back(utf8_from_wide(wide[k]));
  LocalFree(wide);
  return words;
}

bool names_ignore_case() {
  return true;
}

int look_up(std::string_view name, file_info& info) {
  if (holds_nul(name)) return -EINVAL;
  const std::wstring path = wide_from_utf8(name);
  struct _stat64 st;
  if (_wstat64(path.c_str(), &st) != 0) return -errno;
  // Opened for no access at all, only to learn which file it is.
  const HANDLE handle =
      CreateFileW(path.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                  OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  info_of(handle, st, info);
  if (handle != INVALID_HANDLE_VALUE) CloseHandle(handle);
  return 0;
}

int look_up(int fd, file_info& info) {
  struct _stat64 st;
  if (_fstat64(fd, &st) != 0) return -errno;
  return info_of(reinterpret_cast<HANDLE>(_get_osfhandle(fd)), st, info);
}

int look_up_here(std::string_view name, file_info& info) {
  if (holds_nul(name)) return -EINVAL;
  const DWORD attributes = GetFileAttributesW(wide_from_utf8(name).c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) {
    const DWORD e = GetLastError();
    return e == ERROR_FILE_NOT_FOUND || e == ERROR_PATH_NOT_FOUND ? -ENOENT : -EACCES;
  }
  // A link, a junction or a mount point: anything that leads elsewhere.
  info.kind = (attributes & FILE_ATTRIBUTE_REPARSE_POINT) ? file_kind::link
              : (attributes & FILE_ATTRIBUTE_DIRECTORY)   ? file_kind::directory
                                                          : file_kind::regular;
  return 0;
}

int make_folder(std::string_view name) {
  if (holds_nul(name)) return -EINVAL;
  return _wmkdir(wide_from_utf8(name).c_str()) == 0 ? 0 : -errno;
}

std::FILE* open_stream(const std::string& name, const char* mode) {
  return _wfopen(wide_from_utf8(name).c_str(), wide_from_utf8(mode).c_str());
}

int replace_file(std::string_view from, std::string_view to) {
  if (holds_nul(from) || holds_nul(to)) return -EINVAL;
  // rename() refuses an existing target on Windows; this replaces it.
  const BOOL moved = MoveFileExW(wide_from_utf8(from).c_str(), wide_from_utf8(to).c_str(),
                                 MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH);
  return moved ? 0 : -EACCES;
}

int remove_file(std::string_view name) {
  if (holds_nul(name)) return -EINVAL;
  return _wunlink(wide_from_utf8(name).c_str()) == 0 ? 0 : -errno;
}

int open(std::string_view name, open_mode mode) {
  if (holds_nul(name)) return -EINVAL;
  // Byte for byte: text mode would drop carriage returns and end a file at
  // a Ctrl-Z.
  int flags = _O_BINARY | _O_NOINHERIT;
  switch (mode) {
    case open_mode::read:
    case open_mode::read_now: flags |= _O_RDONLY; break;
    case open_mode::read_write:
    case open_mode::write:
    case open_mode::write_now: flags |= _O_RDWR; break;
    case open_mode::create: flags |= _O_RDWR | _O_CREAT; break;
    case open_mode::create_new: flags |= _O_RDWR | _O_CREAT | _O_EXCL; break;
  }
  const int fd = _wopen(wide_from_utf8(name).c_str(), flags, _S_IREAD | _S_IWRITE);
  return fd < 0 ? -errno : fd;
}

long read(int fd, char* p, std::size_t n) {
  const int r = _read(fd, p, static_cast<unsigned>(n));
  return r < 0 ? -errno : r;
}

long write(int fd, const char* p, std::size_t n) {
  const int r = _write(fd, p, static_cast<unsigned>(n));
  if (r < 0) return -errno;
  // The runtime returns 0 for a write that made no progress only in text
  // mode, at a Ctrl-Z sent to a device; every file here is in binary mode.
  // Should it happen all the same, it is no progress to wait for.
  if (r == 0 && n > 0) return -EIO;
  return r;
}

int cut(int fd, long long length) {
  const errno_t e = _chsize_s(fd, length);
  return e == 0 ? 0 : -e;
}

int close(int fd) {
  return _close(fd) == 0 ? 0 : -errno;
}

// Writes to pipes and devices wait as the system makes them; an interrupt
// is taken when the write in progress is done.
void never_wait_in_write(int) {}
void wait_writable(int) {}
void wait_writable_at_most(int, int) {}
void wait_readable(int) {}

std::size_t atomic_write_size() {
  return 64 * 1024;
}

void prepare_memory(void*, std::size_t) {}

void keep_freed_memory() {}

void begin_table_write() {
  EnterCriticalSection(&table_writes);
}

void end_table_write() {
  LeaveCriticalSection(&table_writes);
}

void wait_for_table_write() {
  EnterCriticalSection(&table_writes);
}

bool signal_ignored(int sig) {
  const auto previous = std::signal(sig, SIG_IGN);
  std::signal(sig, previous);
  return previous == SIG_IGN;
}

void install_handler(int sig, signal_handler handler) {
  std::signal(sig, handler);
}

void report_write_signals_as_errors() {}

void raise_by_default(int sig) {
  std::signal(sig, SIG_DFL);
  std::raise(sig);
}

void end_by_stop(int) {
  _exit(exit_interrupted);
}

void exit_now(int status) {
  _exit(status);
}

void forbid_core_dump() {
  // No error dialog, and no report of a fault to debug.
  SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOGPFAULTERRORBOX);
}

void abort_without_core() {
  // None of the message the runtime's abort() may write: the default action
  // of SIGABRT ends the process with status 3.
  forbid_core_dump();
  std::signal(SIGABRT, SIG_DFL);
  std::raise(SIGABRT);
  _exit(exit_windows_abort);
}

}  // namespace cdmg2csv::sys
