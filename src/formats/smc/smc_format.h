#pragma once

#include <cstddef>
#include <string_view>

#include "formats/fixed_fields.h"

// Every fixed number and label of the national programme's SMC files, as
// far as the reader needs them.
//
//   WHAT                  VALUE
//   text header           11 lines; line 1 the data type: "1 UNCORRECTED ACCELEROGRAM",
//                         "2 CORRECTED ACCELEROGRAM"
//   integer header        48 values, 8 to a line of 10 columns; -32768 unknown
//   real header           50 values, 5 to a line of 15 columns; real 1 states the unknown value
//   comment lines         as many as integer 16 states, each beginning "|"
//   data                  as many values as integer 17 states, 8 to a line of 10 columns:
//                         samples at the rate of real 2, or, where the rate is unknown,
//                         time/value pairs
//   units                 accelerograms in cm/s2
//
// Positions are 1-based.

namespace cdmg2csv::volumes::smc {

inline constexpr std::string_view data_types[] = {"uncorrected accelerogram",
                                                  "corrected accelerogram"};
inline constexpr std::string_view endings[] = {".smc"};
inline constexpr std::size_t text_header_lines = 11;
inline constexpr std::size_t event_line =
    3;  // 0-based: "     1989  10  18    0004 Loma Prieta, CA"
inline constexpr std::size_t integer_count = 48;
inline constexpr std::size_t real_count = 50;
inline constexpr block_layout integer_layout = {10, 8, -1};
inline constexpr block_layout real_layout = {15, 5, -1};
inline constexpr block_layout data_layout = {10, 8, -1};
inline constexpr double unknown_integer = -32768;

inline constexpr std::size_t int_station_number = 8;
inline constexpr std::size_t int_component = 14;  // the azimuth of the component
inline constexpr std::size_t int_comment_lines = 16;
inline constexpr std::size_t int_values = 17;  // fields, not points, for pairs
inline constexpr std::size_t real_unknown = 1;
inline constexpr std::size_t real_rate = 2;  // samples a second
inline constexpr std::size_t real_station_latitude = 11;
inline constexpr std::size_t real_station_longitude = 12;
// The largest and the smallest value, each after its time.
inline constexpr std::size_t real_time_of_max = 29;
inline constexpr std::size_t real_max = 30;
inline constexpr std::size_t real_time_of_min = 31;
inline constexpr std::size_t real_min = 32;

// Text line 6: "station = San Francisco, 1295 Shafter, F component=    360".
inline constexpr std::string_view station_label = "station =";
inline constexpr std::string_view component_label = "component=";
inline constexpr std::string_view instrument_label = "inst type=";
inline constexpr std::string_view units_text = "cm/sec2";
inline constexpr std::string_view units_column = "cm_s2";
inline constexpr long long most_azimuth = 360;

}  // namespace cdmg2csv::volumes::smc
