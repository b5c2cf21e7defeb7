#pragma once

#include <cstddef>
#include <string_view>

// Every fixed number and label of the volume layouts, the tables and the
// sidecar. Everything else about a volume is found where the file states it.
//
//   WHAT                         VALUE
//   integer header field         5 columns (16 to a line)
//   real header field            10 columns (8 to a line)
//   time/value pair field        7 columns (analog), read from the line's layout
//   end of a DOS text            Ctrl-Z (0x1A) at a line's start, and what follows
//   end of a channel             a line beginning "/&"
//   count line                   "<points> ... points ... at <step or rate> ...", any case
//   a value not known            -999, in any header
//   largest exact step           9 decimals of a second
//   table write buffer           256 KiB, written whole
//   peak agreement               half a unit of the stated last decimal and 0.1 %;
//                                in time, half a unit of the stated last decimal and a step

namespace cdmg2csv::volumes {

inline constexpr std::size_t integer_field_width = 5;
inline constexpr std::size_t real_field_width = 10;
inline constexpr std::size_t pair_fields = 2;  // a time and a value

inline constexpr char dos_end_of_file = '\x1a';
inline constexpr std::string_view end_line_mark = "/&";
inline constexpr std::string_view end_of_channel_line = "\n/&";
inline constexpr std::string_view count_line_word = "points";
inline constexpr std::string_view count_line_step_word = "at";

// Endings of the files of the layouts read, in any case: such a file is
// converted, or fails with its reason, whatever its first line.
inline constexpr std::string_view data_endings[] = {".v1", ".v2", ".raw"};

inline constexpr std::string_view v1_first_line = "uncorrected accelerogram data";
inline constexpr std::string_view v2_first_line = "corrected accelerogram";
inline constexpr std::string_view raw_first_line = v1_first_line;

// Labels in a text header; each is matched ignoring case and runs of blanks.
// The station's number or code: "Station No. 89146", "Station Id. WLT".
inline constexpr std::string_view station_labels[] = {"station no.", "station id."};
inline constexpr std::string_view channel_label = "chan";
// The channel's number at the station, where a file holds one channel of
// many: "Chan  1: 90 Deg (Sta Chn: 4)"; and where on a structure it is.
inline constexpr std::string_view station_channel_label = "sta chn:";
inline constexpr std::string_view location_label = "location:";
inline constexpr std::string_view points_label = "no. of points";
inline constexpr std::string_view corrected_points_label = "points of instrument";
inline constexpr std::string_view max_label = "max =";
inline constexpr std::string_view start_time_labels[] = {"start time:", "trigger time:"};
inline constexpr std::string_view filter_label = "filtered with";
inline constexpr std::string_view pair_units_label = "are sec and";
inline constexpr std::string_view peak_labels[] = {
    "peak acceleration =", "peak velocity =", "peak displacement ="};

// A channel's text header holds a few dozen lines; this many and more are
// no header, and would cost memory for nothing.
inline constexpr std::size_t max_text_header_lines = 200;

// A header value the recording did not know is written as -999.
inline constexpr long long unknown_value = -999;

// Steps are exact decimals of at most this many places (1/200 s is 0.005).
inline constexpr int max_step_decimals = 9;

// A stated peak agrees with the data's where they differ by no more than
// half a unit of the stated last decimal plus this fraction of the stated
// value (headers state peaks computed before the data were rounded), at a
// time within half a unit of the stated time's last decimal and one
// sample's step.
inline constexpr double peak_relative_tolerance = 0.001;

inline constexpr std::size_t table_buffer_size = std::size_t{1} << 18;

// Tables end their lines in "\n" on every system, so that a table's bytes
// do not depend on where it was made.
inline constexpr char table_row_end = '\n';
inline constexpr std::string_view time_column = "time_s";
inline constexpr std::string_view table_suffix = ".csv";
inline constexpr std::string_view channel_infix = ".chan";
inline constexpr std::string_view sidecar_suffix = ".json";
inline constexpr std::string_view partial_suffix = ".partial";

}  // namespace cdmg2csv::volumes
