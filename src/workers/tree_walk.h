#pragma once

#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace cdmg2csv::workers {

/// What the walk found: a record, a file whose name ends in the x
/// component's ending (a link to a file counts; a folder never does), or a
/// place it could not read, which is reported as a failed record.
struct walk_entry {
  std::string folder;           // as shown: the folder given, then the folders below it
  std::string record;           // the file's name less the ending; empty for a folder
  std::filesystem::path place;  // the folder, whatever the working folder
  std::string problem;          // empty, or why the walk could not read this place
  std::string passed_over;      // with folder links told: why it is not walked
};

/// Whether a file's name ends in `ending` and is more than it: in either
/// case where the system takes names so (Windows), else byte for byte.
bool holds_ending(std::string_view name, std::string_view ending);

/// Finds the records under a folder, at any depth, one at a time, in the
/// order of their x components' paths taken as bytes (as `sort` orders them
/// in the C locale). Links to folders are not followed. Memory does not grow
/// with the number of records: of each folder on the way down it holds at
/// most `window` names at once, reading the folder again for the next ones.
/// Nothing is passed over in silence: a folder that cannot be read or
/// searched, or an entry that cannot be looked up, comes as a place with its
/// problem, in its order.
class tree_walk {
 public:
  static constexpr std::size_t default_window = 4096;

  /// With `folder_links_told`, a link to a folder is an entry of its own,
  /// passed over, rather than nothing.
  tree_walk(const std::string& folder, const std::string& ending,
            std::size_t window = default_window, bool folder_links_told = false);

  /// The next record or problem, or false once there is none.
  bool next(walk_entry& found);

 private:
  // A folder's entry that matters: a folder, a file with the ending, or an
  // entry that cannot be looked up. Ordered by `key`, the name with a "/"
  // after a folder's, so that whole paths come out in byte order.
  enum class entry_kind { folder, record, problem, folder_link };
  struct entry {
    std::string key;
    entry_kind kind;
    std::string problem;
  };
  struct level {
    std::filesystem::path place;
    std::string shown;
    std::string after;  // the key last handed out; the next ones are above it
    std::vector<entry> window;
    std::size_t at = 0;
    bool last_window = false;  // no entry beyond the window's
    std::string problem;       // why the folder could not be read whole, told at its end
  };
  bool refill(level& l);
  bool classify(const std::filesystem::directory_entry& e, const std::string& name, entry& out,
                level& l) const;

  std::vector<level> levels_;
  std::string ending_;
  std::size_t window_;
  bool folder_links_told_;
};

}  // namespace cdmg2csv::workers
