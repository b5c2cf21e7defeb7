/*
 * Turns a volume_error into the one line a user reads: location builds a "file:line:first-last: "
 * prefix from whichever of line and columns are set, and reason_text picks one message per kind
 * from the error's fields. describe_error joins the two. line_error builds an error at a line of a
 * text_lines, quoting that line, or naming the end of the file when the index runs past the last
 * line. What found, stated, text and detail mean depends on the kind, so each case reads only the
 * fields its kind fills in.
 */
#include "formats/volume_error.h"

#include "formats/format_limits.h"
#include "formats/volume_text.h"

namespace cdmg2csv::volumes {
namespace {

std::string location(std::string_view file, const volume_error& e) {
  if (e.line == 0) return join({file, ": "});
  std::string line = std::to_string(e.line);
  if (e.first_column == 0) return join({file, ":", line, ": "});
  return join({file, ":", line, ":", std::to_string(e.first_column), "-",
               std::to_string(e.last_column), ": "});
}

std::string quoted(std::string_view text) {
  return join({"\"", text, "\""});
}

// Names a series within its channel, e.g. channel 3 with series "velocity" gives "channel 3
// velocity".
std::string series_of(const volume_error& e) {
  return join({"channel ", std::to_string(e.channel), " ", e.series});
}

}  // namespace

// The message table: one text per kind.
std::string reason_text(const volume_error& e) {
  // All three numbers are formatted before the switch, though each kind uses at most some of them.
  std::string channel = std::to_string(e.channel);
  std::string found = std::to_string(e.found);
  std::string stated = std::to_string(e.stated);
  switch (e.kind) {
    case volume_error_kind::none: return "no failure";
    case volume_error_kind::cannot_read: return join({"cannot read: ", e.detail});
    case volume_error_kind::not_a_volume:
      return join(
          {"not a volume: its first line starts none of the layouts read (V1, V2, RAW, V3, "
           "V0c, V1c, V2c, V3c, SMC, AT2, VT2, DT2), "
           "found ",
           quoted(e.text)});
    case volume_error_kind::empty_file: return "not a volume: the file is empty";
    case volume_error_kind::component_file:
      return "a component file of a single record: convert it with cdmg2csv or cdmg2csv-batch";
    case volume_error_kind::not_a_number:
      return join({"expected a number, found ", quoted(e.text)});
    case volume_error_kind::line_too_wide:
      // found counts fields and stated is their width here, so 8 and 10 read "expected 8 fields of
      // 10 columns, ...".
      return join({"expected ", found, " fields of ", stated,
                   " columns, found a field running past them: ", quoted(e.text)});
    case volume_error_kind::line_cut_short:
      return join(
          {"expected whole fields of ", stated, " columns, found a line of ", found, " columns"});
    case volume_error_kind::short_line:
      return join({"expected ", stated, " fields on a line within the block, found ", found});
    case volume_error_kind::missing_series:
      return join({"expected the ", e.series, " count line of channel ", channel, ", found ",
                   quoted(e.text)});
    case volume_error_kind::unpaired_time:
      return join({"channel ", channel, " ends with a time that has no value (", found,
                   " fields of time/value pairs)"});
    case volume_error_kind::times_beyond:
      return join({"channel ", channel, " has ", found, " points at a step of ", quoted(e.text),
                   ": times beyond what can be written exactly"});
    case volume_error_kind::block_cut_short:
      // For example, channel 2's acceleration with found 1200 and stated 1500 reads "channel 2
      // acceleration ends after 1200 of 1500 points".
      return join({series_of(e), " ends after ", found, " of ", stated, " points"});
    case volume_error_kind::bad_count_line:
      return join(
          {"expected a count line with points, step and field width, found ", quoted(e.text)});
    case volume_error_kind::inexact_step:
      return join({"the step of ", quoted(e.text), " is no exact decimal of a second"});
    case volume_error_kind::step_too_long:
      // The two limits come from format_limits, so the message always states the bounds the
      // readers check against.
      return join({"the step of ", quoted(e.text),
                   " s has more digits than times are written exactly with (at most ",
                   std::to_string(max_step_decimals), " decimals and ",
                   std::to_string(max_step_digits), " digits)"});
    case volume_error_kind::no_data:
      return join({"channel ", channel, " has no data before ", quoted(e.text)});
    case volume_error_kind::no_end_line:
      return join({"expected the end line of channel ", channel, ", found ", quoted(e.text)});
    case volume_error_kind::no_channel_number:
      return "the text header beginning here states no channel number (\"Chan N:\")";
    case volume_error_kind::long_text_header:
      return join({"the text header beginning here runs past ", found,
                   " lines without the channel's integer header"});
    case volume_error_kind::too_large:
      return join({"the file of ", found, " bytes is too large to be read as a volume"});
    case volume_error_kind::out_of_memory: return "not enough memory to convert it";
    case volume_error_kind::repeated_channel:
      return join({"channel ", channel, " appears a second time"});
    case volume_error_kind::uneven_points:
      // An empty detail means the first series is the acceleration; otherwise detail names the
      // series compared with.
      return join({series_of(e), " has ", found, " points, the ",
                   e.detail.empty() ? "acceleration" : e.detail, " ", stated});
    case volume_error_kind::uneven_step:
      // Both steps are written bare, unquoted, each followed by its unit.
      return join(
          {series_of(e), " is at a step of ", e.text, " s, the acceleration at ", e.detail, " s"});
    case volume_error_kind::cannot_write:
      return join({"cannot write ", quoted(e.text), ": ", e.detail});
    case volume_error_kind::no_text_line_count:
      return join(
          {"expected a record's first line stating its text lines (\"with N text "
           "lines\"), found ",
           quoted(e.text)});
    case volume_error_kind::bad_label_line:
      // detail names the label that was expected at this line.
      return join({"expected ", e.detail, ", found ", quoted(e.text)});
    case volume_error_kind::unknown_units:
      return join({"the units code ", found, " of ", quoted(e.text), " is none known"});
    case volume_error_kind::no_step:
      return join({"channel ", channel, " states no step of its samples"});
  }
  // Every enumerator has its own returning case, so this is reached only for a kind value outside
  // the enumeration.
  return "unknown failure";
}

// The location ends in ": ", so the reason follows it directly.
std::string describe_error(std::string_view file, const volume_error& e) {
  return join({location(file, e), reason_text(e)});
}

volume_error line_error(volume_error_kind kind, const text_lines& lines, std::size_t at,
                        int channel) {
  volume_error e = error_at(kind, at < lines.size() ? at + 1 : lines.size());
  e.text = at < lines.size() ? std::string(lines[at]) : "the end of the file";
  e.channel = channel;
  return e;
}

}  // namespace cdmg2csv::volumes
