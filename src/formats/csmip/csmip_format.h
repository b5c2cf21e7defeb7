#pragma once

#include <cstddef>
#include <string_view>

// Every fixed number and label of the state programme's volumes: V1
// (uncorrected), V2 (corrected) and RAW (analog). Everything else about a
// volume is found where the file states it.
//
//   WHAT                         VALUE
//   first line, V1 and RAW       "Uncorrected accelerogram data", any case
//   first line, V2               "Corrected accelerogram", any case
//   file endings                 .v1 .v2 .raw, any case
//   integer header field         5 columns (16 to a line)
//   real header field            10 columns (8 to a line)
//   time/value pair field        7 columns (analog), read from the line's layout
//   end of a channel             a line beginning "/&"
//   count line                   "<points> ... points ... at <step or rate> ...", any case
//   a value not known            -999, in any header
//   series of a channel          V1 and RAW acceleration; V2 acceleration, velocity,
//                                displacement, in that order
//
// Labels are matched ignoring case and runs of blanks, wherever a line has
// them.

namespace cdmg2csv::volumes::csmip {

inline constexpr std::string_view v1_first_line = "uncorrected accelerogram data";
inline constexpr std::string_view v2_first_line = "corrected accelerogram";
inline constexpr std::string_view raw_first_line = v1_first_line;
inline constexpr std::string_view endings[] = {".v1", ".v2", ".raw", ".v3"};

inline constexpr std::size_t integer_field_width = 5;
inline constexpr std::size_t real_field_width = 10;
inline constexpr std::size_t pair_fields = 2;  // a time and a value

inline constexpr std::string_view end_line_mark = "/&";
inline constexpr std::string_view end_of_channel_line = "\n/&";
inline constexpr std::string_view count_line_word = "points";
inline constexpr std::string_view count_line_step_word = "at";
// Words that tell a count line's series, and its units.
inline constexpr std::string_view velocity_word = "veloc";
inline constexpr std::string_view displacement_word = "displ";
inline constexpr std::string_view units_in_parentheses = "(units:";
inline constexpr std::string_view units_word = "in";
inline constexpr std::string_view units_of_words[] = {"units", "of"};
// Words after "at" that make the number a rate, not a step.
inline constexpr std::string_view rate_words[] = {"sps", "samples", "pts"};
inline constexpr std::string_view seconds_word = "sec";

// The station's number or code: "Station No. 89146", "Station Id. WLT".
inline constexpr std::string_view station_labels[] = {"station no.", "station id."};
inline constexpr std::string_view channel_label = "chan";
// Channels, at a station or in a volume, are counted in few digits: more
// are no channel's number.
inline constexpr std::size_t channel_number_digits = 6;
// The channel's number at the station, where a file holds one channel of
// many: "Chan  1: 90 Deg (Sta Chn: 4)"; and where on a structure it is.
inline constexpr std::string_view station_channel_label = "sta chn:";
inline constexpr std::string_view location_label = "location:";
inline constexpr std::string_view orientation_unit = "deg";
// Orientations that are no azimuth: "Up", "Down", "Vert".
inline constexpr std::string_view vertical_words[] = {"up", "down", "vert"};
inline constexpr std::string_view points_label = "no. of points";
inline constexpr std::string_view corrected_points_label = "points of instrument";
inline constexpr std::string_view max_label = "max =";
inline constexpr std::string_view start_time_labels[] = {"start time:", "trigger time:"};
inline constexpr std::string_view filter_label = "filtered with";
inline constexpr std::string_view pair_units_label = "are sec and";
inline constexpr std::string_view peak_labels[] = {
    "peak acceleration =", "peak velocity =", "peak displacement ="};
inline constexpr std::string_view peak_time_word = "at";

// Analog data in tenths of g, whose peak a header states in g.
inline constexpr std::string_view tenths_of_g = "g_10";
inline constexpr std::string_view g = "g";

// Spectra (V3): each channel's text header begins "Response and Fourier
// amplitude spectra (78 periods, .04 - 6.0 sec)"; after its integer header
// and a real header of 100 values, a line of dampings, the periods, then
// arrays of as many values as the periods' block, each after a label line:
//   "Fourier amplitude spectra in in/sec."
//   "Damping =  .05. Data of Sd,Sv,Sa,Pssv,ttSd,ttSv,ttSa :"
// The block is padded with zeros past the stated periods.
inline constexpr std::string_view v3_first_words[] = {"response", "spectra"};
inline constexpr std::size_t spectra_real_header_values = 100;
inline constexpr std::string_view periods_word = "periods";
inline constexpr std::string_view fourier_label = "fourier amplitude spectra in";
inline constexpr std::string_view fourier_quantity = "fourier_amplitude";
inline constexpr std::string_view damping_label = "damping =";
inline constexpr std::string_view arrays_label = "data of";
inline constexpr std::string_view spectra_units_label = "units for spectra are";
// The units the spectra's units line states: "inches and sec, except Sa is
// in fraction of g".
inline constexpr std::string_view inches_word = "inches";
inline constexpr std::string_view sa_in_g_label = "fraction of g";
inline constexpr std::string_view time_array_prefix = "tt";  // ttSd: the time of Sd's peak
inline constexpr std::string_view array_names_known[] = {"sd",   "sv",   "sa",  "pssv",
                                                         "ttsd", "ttsv", "ttsa"};

// A header value the recording did not know is written as -999.
inline constexpr long long unknown_value = -999;

}  // namespace cdmg2csv::volumes::csmip
