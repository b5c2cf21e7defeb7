#pragma once

#include <string>
#include <string_view>
#include <vector>

// Files for the volume tests: the real volumes of tests/data/volumes, a
// fresh folder of each test's own, and edits of a volume's lines.

namespace cdmg2csv::testing {

/// The bytes of the real volume `name` (tests/data/volumes), as they are.
std::string fixture(const std::string& name);

/// The bytes of the real file `name` of another family (tests/data/formats).
std::string format_fixture(const std::string& name);

std::string read_file(const std::string& path);
void write_file(const std::string& path, std::string_view bytes);

/// A new empty folder under the system's temporary folder, of this object's
/// own, removed with everything in it when the object goes.
struct fresh_folder {
  fresh_folder();
  ~fresh_folder();
  fresh_folder(const fresh_folder&) = delete;
  fresh_folder& operator=(const fresh_folder&) = delete;
  std::string path;
  /// `path` / `name`.
  std::string at(const std::string& name) const;
  /// The names in the folder, sorted.
  std::vector<std::string> names() const;
};

/// `bytes` with its 1-based line `line` (without its line end) replaced by
/// `text`, its line end kept.
std::string with_line(const std::string& bytes, std::size_t line, const std::string& text);

/// The 1-based line `line` of `bytes`, without its line end.
std::string line_of(const std::string& bytes, std::size_t line);

/// The 1-based number of the first line of `bytes` that contains `text`; 0 where none.
std::size_t line_containing(const std::string& bytes, const std::string& text);

/// `bytes` with trailing blanks cut from every line, line ends kept.
std::string trimmed_lines(const std::string& bytes);

/// `bytes` cut after its first `lines` lines.
std::string first_lines(const std::string& bytes, std::size_t lines);

}  // namespace cdmg2csv::testing
