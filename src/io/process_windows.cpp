// Starting and waiting for other programs on Windows, through the C runtime
// where it serves, with wide names.
#include <direct.h>
#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <cerrno>
#include <cstring>
#include <mutex>

#include "io/process.h"
#include "io/wide_names_windows.h"

namespace cdmg2csv::sys {
namespace {

// A child inherits every handle marked inheritable when it starts: its own
// pipe ends are so marked only while it starts, one child at a time, so
// that no child holds another's pipe open.
std::mutex starting;

// A pipe whose child end is inheritable and whose parent end is not.
bool make_pipe(HANDLE& child_end, HANDLE& parent_end, bool child_reads) {
  SECURITY_ATTRIBUTES inherit{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
  HANDLE read_end, write_end;
  if (!CreatePipe(&read_end, &write_end, &inherit, 0)) return false;
  child_end = child_reads ? read_end : write_end;
  parent_end = child_reads ? write_end : read_end;
  SetHandleInformation(parent_end, HANDLE_FLAG_INHERIT, 0);
  return true;
}

// The longest path a wide call takes, in UTF-16 units.
constexpr DWORD longest_path = 32768;

// A Windows error no errno names is returned as this plus its number, above
// every errno, so that error_text can tell the two apart.
constexpr int windows_error_base = 1 << 16;

// The errno that says what a Windows error says, where there is one;
// otherwise the error itself, offset.
int error_of(DWORD windows_error) {
  switch (windows_error) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
    case ERROR_INVALID_NAME: return ENOENT;
    case ERROR_ACCESS_DENIED: return EACCES;
    case ERROR_NOT_ENOUGH_MEMORY:
    case ERROR_OUTOFMEMORY:
    case ERROR_COMMITMENT_LIMIT: return ENOMEM;
    case ERROR_BAD_EXE_FORMAT:
    case ERROR_EXE_MACHINE_TYPE_MISMATCH: return ENOEXEC;
    case ERROR_TOO_MANY_OPEN_FILES: return EMFILE;
    case ERROR_FILENAME_EXCED_RANGE: return ENAMETOOLONG;
    case ERROR_NO_PROC_SLOTS:
    case ERROR_MAX_THRDS_REACHED: return EAGAIN;
    default: return windows_error_base + static_cast<int>(windows_error);
  }
}

// The system's text of a Windows error, without its line end.
std::string windows_error_text(DWORD windows_error) {
  char* text = nullptr;
  const DWORD n = FormatMessageA(
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
      nullptr, windows_error, 0, reinterpret_cast<char*>(&text), 0, nullptr);
  std::string said =
      n > 0 ? std::string(text, n) : "Windows error " + std::to_string(windows_error);
  LocalFree(text);
  while (!said.empty() && (said.back() == '\n' || said.back() == '\r' || said.back() == ' '))
    said.pop_back();
  return said;
}

}  // namespace

std::string own_path() {
  std::wstring path(longest_path, L'\0');
  const DWORD n = GetModuleFileNameW(nullptr, path.data(), longest_path);
  return n > 0 && n < longest_path ? utf8_from_wide(std::wstring_view(path).substr(0, n))
                                   : std::string();
}

std::string error_text(int error) {
  return -error >= windows_error_base
             ? windows_error_text(static_cast<DWORD>(-error - windows_error_base))
             : std::strerror(-error);
}

int start_child(const std::string& program, const char* argument, child& c) {
  const std::lock_guard<std::mutex> one_at_a_time(starting);
  HANDLE child_ends[3], parent_ends[3];
  int made = 0;
  for (; made < 3; ++made)
    if (!make_pipe(child_ends[made], parent_ends[made], made == 0)) break;
  STARTUPINFOW start{};
  start.cb = sizeof start;
  start.dwFlags = STARTF_USESTDHANDLES;
  PROCESS_INFORMATION process{};
  const std::wstring path = wide_from_utf8(program);
  std::wstring command = L"\"" + path + L"\" " + wide_from_utf8(argument);
  bool started = false;
  if (made == 3) {
    start.hStdInput = child_ends[0];
    start.hStdOutput = child_ends[1];
    start.hStdError = child_ends[2];
    started = CreateProcessW(path.c_str(), command.data(), nullptr, nullptr, TRUE, 0, nullptr,
                             nullptr, &start, &process);
  }
  const int error = started ? 0 : error_of(GetLastError());
  for (int k = 0; k < made; ++k) CloseHandle(child_ends[k]);
  if (!started) {
    for (int k = 0; k < made; ++k) CloseHandle(parent_ends[k]);
    return -error;
  }
  CloseHandle(process.hThread);
  c.id = reinterpret_cast<long long>(process.hProcess);
  c.input = _open_osfhandle(reinterpret_cast<intptr_t>(parent_ends[0]), _O_WRONLY | _O_BINARY);
  c.output = _open_osfhandle(reinterpret_cast<intptr_t>(parent_ends[1]), _O_RDONLY | _O_BINARY);
  c.errors = _open_osfhandle(reinterpret_cast<intptr_t>(parent_ends[2]), _O_RDONLY | _O_BINARY);
  return 0;
}

child_end wait_child(child& c) {
  close_child_pipes(c);
  child_end end;
  const HANDLE process = reinterpret_cast<HANDLE>(c.id);
  c.id = -1;
  DWORD code = 0;
  if (WaitForSingleObject(process, INFINITE) == WAIT_OBJECT_0 &&
      GetExitCodeProcess(process, &code)) {
    end.exited = true;
    end.status = static_cast<int>(code);
  }
  CloseHandle(process);
  return end;
}

void pass_signal(long long, int) {}

int set_standard_output_aside() {
  const int aside = _dup(1);
  if (aside < 0) return -errno;
  const int null = _open("NUL", _O_WRONLY | _O_BINARY);
  if (null < 0 || _dup2(null, 1) != 0) {
    const int e = errno;
    if (null >= 0) _close(null);
    _close(aside);
    return -e;
  }
  _close(null);
  // Byte for byte, as on the other side of the pipe.
  _setmode(aside, _O_BINARY);
  return aside;
}

int change_folder(const std::string& folder) {
  return _wchdir(wide_from_utf8(folder).c_str()) == 0 ? 0 : -errno;
}

bool is_terminal(int fd) {
  return _isatty(fd) != 0;
}

}  // namespace cdmg2csv::sys
