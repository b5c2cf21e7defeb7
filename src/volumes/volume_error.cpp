/*
 * Builds the one-line message for a volume_error: a location prefix made from the file name and
 * whatever line and column span the error carries, then a text chosen by the error's kind.
 * describe_error joins the two, and the other functions here only help it.
 */
#include "volumes/volume_error.h"

namespace cdmg2csv::volumes {
namespace {

std::string location(std::string_view file, const volume_error& e) {
  std::string s(file);
  if (e.line > 0) s += ":" + std::to_string(e.line);
  if (e.first_column > 0) {
    s += ":" + std::to_string(e.first_column) + "-" + std::to_string(e.last_column);
  }
  return s + ": ";
}

// Wraps the found text in double quotes as it is, without escaping any quote inside it.
std::string quoted(std::string_view text) {
  return "\"" + std::string(text) + "\"";
}

// For example, channel 3 and series "velocity" give "channel 3 velocity".
std::string series_of(const volume_error& e) {
  return "channel " + std::to_string(e.channel) + " " + std::string(e.series);
}

// The message table: one text per kind.
std::string reason(const volume_error& e) {
  switch (e.kind) {
    case volume_error_kind::none: return "no failure";
    case volume_error_kind::cannot_read: return "cannot read: " + e.detail;
    case volume_error_kind::not_a_volume:
      return "not a volume: the first line names no known layout, found " + quoted(e.text);
    case volume_error_kind::not_a_number: return "expected a number, found " + quoted(e.text);
    case volume_error_kind::block_cut_short:
      // found is how many points the block held and stated is how many its header promised.
      return series_of(e) + " ends after " + std::to_string(e.found) + " of " +
             std::to_string(e.stated) + " points";
    case volume_error_kind::bad_count_line:
      return "expected a count line with points, step and field width, found " + quoted(e.text);
    case volume_error_kind::inexact_step:
      return "the step of " + quoted(e.text) + " is no exact decimal of a second";
    case volume_error_kind::no_data:
      return "channel " + std::to_string(e.channel) + " has no data before " + quoted(e.text);
    case volume_error_kind::no_end_line:
      return "expected the end line of channel " + std::to_string(e.channel) + ", found " +
             quoted(e.text);
    case volume_error_kind::no_channel_number:
      return "the text header beginning here states no channel number (\"Chan N:\")";
    case volume_error_kind::repeated_channel:
      return "channel " + std::to_string(e.channel) + " appears a second time";
    case volume_error_kind::uneven_series:
      return series_of(e) + " has " + std::to_string(e.found) +
             " points or another step than the acceleration's " + std::to_string(e.stated);
    case volume_error_kind::cannot_write: return "cannot write " + quoted(e.text) + ": " + e.detail;
  }
  // Reached only for a kind value the switch has no case for.
  return "unknown failure";
}

}  // namespace

std::string describe_error(std::string_view file, const volume_error& e) {
  return location(file, e) + reason(e);
}

}  // namespace cdmg2csv::volumes
