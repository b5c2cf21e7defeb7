#pragma once

#include <cstddef>
#include <string_view>

// Every fixed number and label of the consortium's volumes, V0c (raw
// counts), V1c (uncorrected) and V2c (corrected), as far as the reader
// needs them. Counts, widths and the unknown values are read from each
// record, never assumed.
//
//   WHAT                         WHERE
//   a record                     text header, integer header, real header,
//                                comments, one data block or more, an end line
//   text lines                   stated on the record's first line: "(Format v01.20
//                                with 13 text lines)"
//   unknown values               the text line with "unknown/unspecified:", e.g.
//                                "-999, -999.0"
//   header and data fields       cut by the widths their label line's format states
//   the step                     real 62, in milliseconds (else real 34, in seconds)
//   the points                   the data line's first number
//   the peak                     real 64, at real 65 s, in the data's units
//   end of a record              "End-of-data for ..." or "/& ... End of data ..."
//
// Labels are matched ignoring case and runs of blanks.

namespace cdmg2csv::volumes::cosmos {

// The first line names the layout by its first word and states the format
// and the text lines: "Corrected acceleration    (Format v01.20 with 13 text lines)".
inline constexpr std::string_view format_label = "(format v";
inline constexpr std::string_view text_lines_count_label = "with";
inline constexpr std::string_view text_lines_word = "text line";
inline constexpr std::string_view v0c_first_word = "raw";
inline constexpr std::string_view v1c_first_word = "uncorrected";
inline constexpr std::string_view v2c_first_word = "corrected";
inline constexpr std::string_view endings[] = {".v0c", ".v1c", ".v2c", ".v3c", ".v0"};
// Spectra (V3c): a first line that names spectra, "Response spectra  (Format v01.20 ...)".
inline constexpr std::string_view v3c_word = "spectr";

// Label lines: "100 Integer-header values follow on  10 lines, Format= (10I8)".
inline constexpr std::string_view integer_header_label = "integer-header values";
inline constexpr std::string_view real_header_label = "real-header values";
inline constexpr std::string_view comments_label = "comment line";
inline constexpr std::string_view format_word = "format";
// A data line: "  42000 acceleration pts, approx  210 secs, units=cm/sec2(04),Format=(1E15.6)".
inline constexpr std::string_view points_word = "pts";
inline constexpr std::string_view units_label = "units=";
inline constexpr std::string_view velocity_word = "veloc";
inline constexpr std::string_view displacement_word = "displ";
inline constexpr std::string_view acceleration_word = "accel";
inline constexpr std::string_view end_labels[] = {"end-of-data", "end of data"};
inline constexpr std::string_view old_end_mark = "/&";
// Spectra records: after the comments, "5 damping values for which spectra
// are computed:0.00,0.02,0.05,0.10,0.20", then arrays, each after a line of
// its count and format: the periods, the Fourier amplitudes, and per
// damping "91 values of Sa for Damping = 0.05, units=cm/sec2(04),Format=(...)".
inline constexpr std::string_view damping_values_label = "damping values";
inline constexpr std::string_view periods_label = "period";
inline constexpr std::string_view fourier_label = "fourier";
inline constexpr std::string_view fourier_quantity = "fourier_amplitude";
inline constexpr std::string_view values_of_label = "values of";
inline constexpr std::string_view damping_label = "damping =";

// Counts of points and header values: more digits are no count.
inline constexpr std::size_t most_count_digits = 18;

// Text header labels.
inline constexpr std::string_view unknown_label = "unknown/unspecified:";
inline constexpr std::string_view station_label = "statn no:";
inline constexpr std::string_view code_label = "code:";
inline constexpr std::string_view recorder_label = "recorder:";
inline constexpr std::string_view channels_label = "chns of";
inline constexpr std::string_view start_time_label = "rcrd start time:";
inline constexpr std::string_view time_quality_label = "(q=";
inline constexpr std::string_view recorder_channel_label = "(rcrdr chan";
inline constexpr std::string_view location_label = "location:";
inline constexpr std::string_view filter_label = "record filtered";
// Comment lines that name the channel: "|<SCNL>1795.HNE.NP.--" (station,
// channel, network, location) and "| RcrdId: NC.73177305.NP.1795.HNE.--"
// (event network and number, then network, station, channel, location).
inline constexpr std::string_view scnl_label = "<scnl>";
inline constexpr std::string_view record_id_label = "rcrdid:";
inline constexpr char code_separator = '.';
inline constexpr char network_separator = '-';  // "Code:CE-23837"

// Integer header, 1-based.
inline constexpr std::size_t int_parameter = 2;  // 1 acceleration, 2 velocity, 3 displacement
inline constexpr std::size_t int_station_number = 8;
inline constexpr std::size_t int_reference_azimuth = 21;
inline constexpr std::size_t int_year = 40;
inline constexpr std::size_t int_month = 42;
inline constexpr std::size_t int_day = 43;
inline constexpr std::size_t int_hour = 44;
inline constexpr std::size_t int_minute = 45;
inline constexpr std::size_t int_station_channel = 50;
inline constexpr std::size_t int_azimuth = 54;
inline constexpr std::size_t int_relative_azimuth = 55;

// Real header, 1-based.
inline constexpr std::size_t real_latitude = 1;
inline constexpr std::size_t real_longitude = 2;
inline constexpr std::size_t real_elevation = 3;
inline constexpr std::size_t real_second = 30;
inline constexpr std::size_t real_step_seconds = 34;  // the original step
inline constexpr std::size_t real_step_millis = 62;   // the data's step
inline constexpr std::size_t real_peak = 64;
inline constexpr std::size_t real_peak_time = 65;

// Orientation codes of integer 54 beside azimuths of 0 to 360.
inline constexpr long long most_azimuth = 360;
inline constexpr long long vertical_codes[] = {400, 401, 402};  // up, down, vertical
inline constexpr long long horizontal_codes[] = {500, 501, 600, 601, 700, 701};
inline constexpr char vertical_channel_letter = 'Z';  // "HNZ": stated as azimuth 0 too

// The units codes a data line states, and their column spellings.
struct units_code {
  int code;
  std::string_view column;
};
inline constexpr units_code units_codes[] = {
    {1, "s"},    {2, "g"},   {4, "cm_s2"},   {5, "cm_s"},   {6, "cm"},
    {10, "gal"}, {11, "mg"}, {50, "counts"}, {51, "volts"},
};

// The most text lines a record may state.
inline constexpr long long most_text_lines = 200;
// Channels at a station are counted in few digits.
inline constexpr long long most_station_channel = 999999;

}  // namespace cdmg2csv::volumes::cosmos
