/*
 * Helpers for end-to-end runs of the batch and volumes programs. They build run_options for each
 * binary, write record files under a scratch root, and give the expected catalog header and shown
 * paths. held_file takes a write lease on a file, so another process's open blocks until the lease
 * is released. stopped_while_held takes that lease before starting a run in its own process group.
 * It then waits until the run tries to open the file, signals the whole group, and collects the
 * result.
 */
#include "end_to_end/batch_runs.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <thread>

namespace cdmg2csv::testing {

run_options batch(std::vector<std::string> arguments) {
  run_options o;
  o.program = CDMG2CSV_BATCH_BINARY;
  o.arguments = std::move(arguments);
  return o;
}

std::vector<std::string> endings() {
  return {"-360.txt", "-090.txt", "-UP.txt"};
}

// Options come first, then the folder and the endings: for example {"-j","1"} gives -j 1 data
// -360.txt -090.txt -UP.txt.
std::vector<std::string> batch_arguments(std::vector<std::string> before,
                                         const std::string& folder) {
  before.push_back(folder);
  for (const std::string& e : endings()) before.push_back(e);
  return before;
}

void put(const std::string& root, const std::string& path, const std::string& content) {
  // The parent folders are made first so that write_file can create the file in them.
  std::filesystem::create_directories(std::filesystem::path(root + "/" + path).parent_path());
  write_file(root + "/" + path, content);
}

run_options volumes(std::vector<std::string> arguments) {
  run_options o;
  o.program = CDMG2CSV_VOLUMES_BINARY;
  o.arguments = std::move(arguments);
  return o;
}

std::string shown(std::string text) {
#ifdef CDMG2CSV_WINDOWS
  // Only the Windows build rewrites separators; elsewhere the text is returned as given.
  for (char& c : text)
    if (c == '/') c = '\\';
#endif
  return text;
}

std::string real_volume(const std::string& name) {
  return read_file(CDMG2CSV_SOURCE_DIR "/tests/data/volumes/" + name);
}

std::string real_format_file(const std::string& name) {
  return read_file(CDMG2CSV_SOURCE_DIR "/tests/data/formats/" + name);
}

std::string catalog_header_line() {
  return "folder,record,status,rows,station,peak_x,time_x,peak_y,time_y,peak_z,time_z,rate_check,"
         "points_x,points_y,points_z,length_check,reason\n";
}

}  // namespace cdmg2csv::testing

namespace cdmg2csv::testing {

held_file::held_file(const std::string& path) {
  // The lease's holder hears of an open by SIGIO, whose default ends it.
  std::signal(SIGIO, SIG_IGN);
  fd_ = open(path.c_str(), O_RDWR | O_CLOEXEC);
  // A lease that cannot be taken closes the file, so held() then reports false.
  if (fd_ >= 0 && fcntl(fd_, F_SETLEASE, F_WRLCK) != 0) release();
}

held_file::~held_file() {
  release();
}

bool held_file::wait_until_wanted() const {
  // 1000 polls of 10 ms make the limit of about ten seconds.
  for (int k = 0; k < 1000 && held(); ++k) {
    // An open waiting on the lease has started to break it.
    if (fcntl(fd_, F_GETLEASE) != F_WRLCK) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return false;
}

void held_file::release() {
  if (fd_ < 0) return;
  // Setting fd_ to -1 afterwards makes a second release, such as the one in the destructor, do
  // nothing.
  fcntl(fd_, F_SETLEASE, F_UNLCK);
  close(fd_);
  fd_ = -1;
}

run_result stopped_while_held(const std::string& dir, const std::string& held, run_options options,
                              int sig) {
  held_file file(dir + "/" + held);
  EXPECT_TRUE(file.held()) << held;
  // Returns an empty result without starting anything when the lease failed.
  if (!file.held()) return {};
  // A group of its own lets kill(-pid) reach the batch and its workers without signalling the
  // test.
  options.own_process_group = true;
  live_program p = start_program(dir, options);
  EXPECT_TRUE(file.wait_until_wanted()) << "the run never reached " << held;
  kill(-p.pid, sig);
  const run_result r = wait_program(p, 10);
  // The lease is released only after the run has ended, so the blocked open cannot go on before
  // the signal has acted.
  file.release();
  return r;
}

}  // namespace cdmg2csv::testing
