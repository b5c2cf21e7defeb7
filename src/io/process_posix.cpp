// Starting and waiting for other programs on POSIX systems.
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstring>

#include "io/process.h"

extern char** environ;

namespace cdmg2csv::sys {

std::string own_path() {
  char path[PATH_MAX];
  const ssize_t n = ::readlink("/proc/self/exe", path, sizeof path);
  return n > 0 && n < static_cast<ssize_t>(sizeof path)
             ? std::string(path, static_cast<std::size_t>(n))
             : std::string();
}

int start_child(const std::string& program, const char* argument, child& c) {
  // The pipes close at exec in every program but this child, where they
  // become its standard streams.
  int in[2], out[2], err[2];
  if (::pipe2(in, O_CLOEXEC) != 0) return -errno;
  if (::pipe2(out, O_CLOEXEC) != 0) {
    const int e = errno;
    ::close(in[0]);
    ::close(in[1]);
    return -e;
  }
  if (::pipe2(err, O_CLOEXEC) != 0) {
    const int e = errno;
    for (const int fd : {in[0], in[1], out[0], out[1]}) ::close(fd);
    return -e;
  }
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, in[0], 0);
  posix_spawn_file_actions_adddup2(&actions, out[1], 1);
  posix_spawn_file_actions_adddup2(&actions, err[1], 2);
  // A process group of its own: a terminal's interrupt reaches this program
  // alone, which passes a stop on once, and no child ends by it unasked.
  // Signals the caller holds (a thread may) are not the child's to hold.
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  posix_spawnattr_setpgroup(&attributes, 0);
  sigset_t none;
  sigemptyset(&none);
  posix_spawnattr_setsigmask(&attributes, &none);
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP | POSIX_SPAWN_SETSIGMASK);
  char* const argv[] = {const_cast<char*>(program.c_str()), const_cast<char*>(argument), nullptr};
  pid_t pid = -1;
  const int e = ::posix_spawn(&pid, program.c_str(), &actions, &attributes, argv, environ);
  posix_spawnattr_destroy(&attributes);
  posix_spawn_file_actions_destroy(&actions);
  for (const int fd : {in[0], out[1], err[1]}) ::close(fd);
  if (e != 0) {
    for (const int fd : {in[1], out[0], err[0]}) ::close(fd);
    return -e;
  }
  c.id = pid;
  c.input = in[1];
  c.output = out[0];
  c.errors = err[0];
  return 0;
}

std::string error_text(int error) {
  return std::strerror(-error);
}

child_end wait_child(child& c) {
  close_child_pipes(c);
  int status = 0;
  pid_t r;
  do r = ::waitpid(static_cast<pid_t>(c.id), &status, 0);
  while (r < 0 && errno == EINTR);
  c.id = -1;
  child_end end;
  if (r < 0) return end;
  end.exited = WIFEXITED(status);
  if (end.exited) end.status = WEXITSTATUS(status);
  if (WIFSIGNALED(status)) end.signal = WTERMSIG(status);
  return end;
}

void pass_signal(long long id, int sig) {
  if (id > 0) ::kill(static_cast<pid_t>(id), sig);
}

int set_standard_output_aside() {
  const int aside = ::fcntl(1, F_DUPFD_CLOEXEC, 3);
  if (aside < 0) return -errno;
  const int null = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
  if (null < 0 || ::dup2(null, 1) < 0) {
    const int e = errno;
    if (null >= 0) ::close(null);
    ::close(aside);
    return -e;
  }
  ::close(null);
  return aside;
}

int change_folder(const std::string& folder) {
  return ::chdir(folder.c_str()) == 0 ? 0 : -errno;
}

bool is_terminal(int fd) {
  return ::isatty(fd) == 1;
}

}  // namespace cdmg2csv::sys
