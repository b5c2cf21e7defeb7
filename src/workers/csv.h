#pragma once

#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

// The fields of a CSV catalog, as the archive programs write and read them:
// a field is quoted where it holds a comma, a quote or a line end, a quote
// inside doubled; a record ends in LF or CR LF outside quotes.

namespace cdmg2csv::workers {

/// Appends `field` to a CSV line, after a comma unless it is the `first`,
/// quoted where it holds a comma, a quote or a line end, or `always_quoted`.
void append_csv_field(std::string& line, std::string_view field, bool first,
                      bool always_quoted = false);

/// Takes one CSV record off the front of `text`: its fields, unquoted, and
/// its line end. False, with nothing taken, at the end.
[[nodiscard]] bool take_csv_record(std::string_view& text, std::vector<std::string>& fields);

/// The records of a file opened by the caller, one at a time, each whole
/// however many lines its quotes run over; read in large pieces.
class csv_record_reader {
 public:
  explicit csv_record_reader(std::FILE* file) : file_(file) {}

  /// The next record's fields; false at the end of the file.
  [[nodiscard]] bool next(std::vector<std::string>& fields);

 private:
  std::FILE* file_;
  std::string buffer_;  // read, not yet taken
  bool at_end_ = false;
};

}  // namespace cdmg2csv::workers
