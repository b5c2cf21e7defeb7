#pragma once

#include <cstddef>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace cdmg2csv::batch {

/// A record found: a regular file whose name ends in the x component's
/// ending.
struct found_record {
  std::string folder;           // as shown: the folder given, then the folders below it
  std::string record;           // the file's name less the ending
  std::filesystem::path place;  // the folder, whatever the working folder
};

/// Finds the records under a folder, at any depth, one at a time, in the
/// order of their x components' paths taken as bytes (as `sort` orders them
/// in the C locale). Links are not followed. Memory does not grow with the
/// number of records: of each folder on the way down it holds at most
/// `window` names at once, reading the folder again for the next ones.
class record_walk {
 public:
  static constexpr std::size_t default_window = 4096;

  /// `unreadable` hears of each folder that cannot be read, with the
  /// system's reason; the walk goes on without it.
  record_walk(const std::string& folder, const std::string& ending,
              std::function<void(const std::string&)> unreadable = {},
              std::size_t window = default_window);

  /// The next record, or false once there is none.
  bool next(found_record& found);

 private:
  // A folder's entry that matters: a folder, or a file with the ending.
  // Ordered by `key`, the name with a "/" after a folder's, so that whole
  // paths come out in byte order.
  struct entry {
    std::string key;
    bool folder;
  };
  struct level {
    std::filesystem::path place;
    std::string shown;
    std::string after;  // the key last handed out; the next ones are above it
    std::vector<entry> window;
    std::size_t at = 0;
    bool last_window = false;  // no entry beyond the window's
  };
  bool refill(level& l);

  std::vector<level> levels_;
  std::string ending_;
  std::function<void(const std::string&)> unreadable_;
  std::size_t window_;
};

}  // namespace cdmg2csv::batch
