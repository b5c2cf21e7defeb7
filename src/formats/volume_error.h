#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "formats/volume_text.h"

// Why a volume cannot be converted, and where: the value every reading and
// writing step returns instead of throwing. `describe_error` makes the one
// line a user sees from it.

namespace cdmg2csv::volumes {

enum class volume_error_kind {
  none,               // no failure
  cannot_read,        // the file cannot be opened or read (detail: the system's reason)
  not_a_volume,       // its first line names no layout this library reads
  empty_file,         // the file holds nothing
  component_file,     // a single record's component file, which the other programs read
  not_a_number,       // a field within a data block is not a decimal number, or blank
  line_too_wide,      // a data line runs past its fields (found: fields, stated: width)
  short_line,         // a data line of fewer fields within its block (found, stated: fields)
  line_cut_short,     // a data line that ends inside a field (found: its columns, stated: width)
  block_cut_short,    // a data block ends before the points its count line states
  bad_count_line,     // a count line without its points, step or field width
  missing_series,     // a channel lacks a series its layout holds (series: which one)
  unpaired_time,      // time/value pairs of which the last time has no value
  times_beyond,       // points at a step whose times exact arithmetic cannot hold
  inexact_step,       // a sample rate whose step is no exact decimal of a second
  step_too_long,      // a step of more digits than times are written exactly with
  no_data,            // a channel ends (or the file does) before its data begin
  no_end_line,        // a channel's data are followed by something else than its end
  no_channel_number,  // a channel's text header has no "Chan N:" line
  long_text_header,   // a text header that runs on past its most lines (found: those)
  too_large,          // a file too large to be read as a volume (found: its size)
  out_of_memory,      // no memory left to convert it
  repeated_channel,   // two channels of one volume state the same number
  uneven_points,  // a channel's series differ in points (found: this one's, stated: the first's,
                  // detail: what the first is where no acceleration)
  uneven_step,    // a channel's series differ in step (text: this one's, detail: the first's)
  cannot_write,   // a table or the sidecar cannot be written or put in place
  no_text_line_count,  // a record's first line states no count of its text lines
  bad_label_line,      // a header's label line is not there (detail: which label)
  unknown_units,       // a data line's units code is none known (found: the code)
  no_step,             // a channel states no step of its samples
};

/// A failure, located: 1-based line and column range (0 where none applies),
/// the text quoted, and what the message needs besides.
struct [[nodiscard]] volume_error {
  volume_error_kind kind = volume_error_kind::none;
  std::size_t line = 0;
  std::size_t first_column = 0;
  std::size_t last_column = 0;
  std::string text;         // the field or line, as written
  int channel = 0;          // the channel's number where known
  std::string_view series;  // "acceleration", ...
  long long found = 0;
  long long stated = 0;
  std::string
      detail;  // the system's reason, for read and write failures; else what text compares to
};

/// A failure of `kind` at 1-based `line` (0: none), the rest to be filled in.
inline volume_error error_at(volume_error_kind kind, std::size_t line = 0) {
  volume_error e;
  e.kind = kind;
  e.line = line;
  return e;
}

/// The error `kind` at lines[at] of a channel, quoting the line; at the end
/// of the file when `at` is past its last line.
volume_error line_error(volume_error_kind kind, const text_lines& lines, std::size_t at,
                        int channel);

inline bool failed(const volume_error& e) {
  return e.kind != volume_error_kind::none;
}

/// The one-line message, without a line end, e.g.
/// `CE89146.V2:1549:21-30: expected a number, found "  1.2x3   "`.
/// `file` is the name the user knows the volume by.
std::string describe_error(std::string_view file, const volume_error& e);

/// The message without its location: "not a volume: ...".
std::string reason_text(const volume_error& e);

}  // namespace cdmg2csv::volumes
