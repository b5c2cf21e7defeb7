#pragma once

#include <string>
#include <vector>

#include "end_to_end/program.h"

namespace cdmg2csv::testing {

/// The batch converter run with `arguments`.
run_options batch(std::vector<std::string> arguments);

/// The endings of the bundled example's components.
std::vector<std::string> endings();

/// `before`, then the folder and the three endings.
std::vector<std::string> batch_arguments(std::vector<std::string> before,
                                         const std::string& folder = "data");

/// Writes `content` at `path` under `root`, making the folders on the way.
void put(const std::string& root, const std::string& path, const std::string& content);

/// The catalog's first row, with its line end.
std::string catalog_header_line();

/// `text` as cdmg2csv-volumes shows the paths in it: with '\\' for each
/// '/' where the program is the Windows one, whose own separator it is.
std::string shown(std::string text);

/// cdmg2csv-volumes run with `arguments`.
run_options volumes(std::vector<std::string> arguments);

/// The bytes of the real volume of that name in the test data.
std::string real_volume(const std::string& name);
/// The real file `name` of another family (tests/data/formats).
std::string real_format_file(const std::string& name);

}  // namespace cdmg2csv::testing

namespace cdmg2csv::testing {

/// A regular file that no other process can open until it is released: a
/// conversion that opens it waits there, as it would for a slow disk, and
/// an interrupt ends the wait. (A lease the test takes on the file; the
/// batch refuses a FIFO component, the other way to hold a conversion.)
class held_file {
 public:
  explicit held_file(const std::string& path);
  ~held_file();
  held_file(const held_file&) = delete;
  held_file& operator=(const held_file&) = delete;

  /// Whether the file is held.
  bool held() const { return fd_ >= 0; }
  /// Waits until a process tries to open the file, at most about ten
  /// seconds; false if none did.
  bool wait_until_wanted() const;
  /// Lets the waiting open go on.
  void release();

 private:
  int fd_ = -1;
};

/// The run of `options` in `dir`, in a process group of its own, stopped by
/// `sig` to its group as it waits to open `held` (a path under `dir`).
/// Fails the test, and runs nothing, where the file cannot be held or the
/// run never reaches it.
run_result stopped_while_held(const std::string& dir, const std::string& held, run_options options,
                              int sig);

}  // namespace cdmg2csv::testing
