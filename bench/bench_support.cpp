/*
 * Runs bench programs as child processes with their standard streams redirected to files, times
 * them by wall clock, and reads back what they wrote. Both start and run go through spawn, and
 * finish waits and checks the exit status, so run is spawn then finish, timed together. memory_mib
 * wraps a command in the peak-memory helper through run and reads the figure it leaves in dir.
 */
#include "bench_support.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

extern char** environ;

namespace cdmg2csv::bench {

std::string read_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

namespace {

pid_t spawn(const std::vector<std::string>& argv, const std::string& in, const std::string& out,
            const std::string& err) {
  std::vector<char*> args;
  for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  posix_spawn_file_actions_t streams;
  posix_spawn_file_actions_init(&streams);
  // Standard output and error are truncated, so each run replaces what the last one wrote.
  posix_spawn_file_actions_addopen(&streams, 0, in.c_str(), O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&streams, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0666);
  posix_spawn_file_actions_addopen(&streams, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0666);
  pid_t pid = 0;
  // posix_spawnp searches PATH for a bare name such as "bash" or "valgrind", and passing environ
  // lets variables set with setenv reach the child.
  const int spawned = posix_spawnp(&pid, args[0], &streams, nullptr, args.data(), environ);
  posix_spawn_file_actions_destroy(&streams);
  if (spawned != 0) throw std::runtime_error("cannot start " + argv[0]);
  return pid;
}

}  // namespace

int start(const std::vector<std::string>& argv, const std::string& in, const std::string& out) {
  return spawn(argv, in, out, "/dev/null");
}

void finish(int pid, const std::string& name, int status) {
  int wait_status = 0;
  waitpid(pid, &wait_status, 0);
  // A child killed by a signal fails here too, whatever status was expected.
  if (!WIFEXITED(wait_status) || WEXITSTATUS(wait_status) != status)
    throw std::runtime_error("failed: " + name);
}

double run(const std::vector<std::string>& argv, const std::string& in, const std::string& out,
           const std::string& err, int status) {
  const auto t0 = std::chrono::steady_clock::now();
  finish(spawn(argv, in, out, err), argv[0], status);
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

// v is taken by value, so sorting leaves the caller's order alone.
double median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  // For an even count this takes the upper middle: of four times it returns the third smallest.
  return v[v.size() / 2];
}

double memory_mib(const std::vector<std::string>& command, const std::string& in,
                  const std::string& dir, int status) {
  std::vector<std::string> argv = {CDMG2CSV_PEAK_MEMORY, dir + "/peak"};
  argv.insert(argv.end(), command.begin(), command.end());
  run(argv, in, "/dev/null", "/dev/null", status);
  // Dividing by 1024 turns the helper's figure, read as KiB, into MiB.
  return std::atof(read_file(dir + "/peak").c_str()) / 1024;
}

std::string scratch_folder(const char* name) {
  std::string dir =
      (std::filesystem::temp_directory_path() / (std::string(name) + "-XXXXXX")).string();
  // mkdtemp replaces the six X's in place, which is why dir's own buffer is passed.
  if (mkdtemp(dir.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
  return dir;
}

std::string copy_program(const std::string& from, const std::string& dir, const std::string& name) {
  const std::string to = dir + "/" + name;
  // Without overwrite options copy_file throws if `to` already exists, so each name may be used
  // once per folder.
  std::filesystem::copy_file(from, to);
  std::filesystem::permissions(to, std::filesystem::perms::owner_exec,
                               std::filesystem::perm_options::add);
  return to;
}

}  // namespace cdmg2csv::bench
