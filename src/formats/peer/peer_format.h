#pragma once

#include <cstddef>
#include <string_view>

#include "formats/fixed_fields.h"

// Every fixed number and label of the NGA database's files, AT2
// (acceleration), VT2 (velocity) and DT2 (displacement): four header lines,
// then the values.
//
//   LINE   WHAT
//   1      the database: "PEER NGA STRONG MOTION DATABASE RECORD"
//   2      event, date, station, component: "Loma Prieta, 10/18/1989, Gilroy - Gavilan Coll., 67"
//   3      quantity and units: "ACCELERATION TIME SERIES IN UNITS OF G"
//   4      "NPTS=   7999, DT=   .0050 SEC," (the comma may be absent, the spacing varies)
//   5-     the values, 5 to a line of 15 columns (5E15.7), the last line shorter
//
// Labels are matched ignoring case and runs of blanks.

namespace cdmg2csv::volumes::peer {

inline constexpr std::string_view first_word = "peer";
inline constexpr std::string_view endings[] = {".at2", ".vt2", ".dt2"};
inline constexpr std::size_t header_lines = 4;
inline constexpr std::size_t event_line = 1;     // 0-based
inline constexpr std::size_t quantity_line = 2;  // 0-based
inline constexpr std::size_t count_line = 3;     // 0-based
inline constexpr std::string_view points_label = "npts=";
inline constexpr std::string_view step_label = "dt=";
inline constexpr std::string_view seconds_word = "sec";
inline constexpr std::string_view seconds_plural = "secs";
inline constexpr std::string_view units_label = "units of";
inline constexpr std::string_view velocity_word = "veloc";
inline constexpr std::string_view displacement_word = "displ";
inline constexpr block_layout values_layout = {15, 5, -1};
// Line 2's parts are separated by commas: the event, its date, the station,
// the component.
inline constexpr char part_separator = ',';
// A record's number in the database leads its file's name: "RSN763_LOMAP_GIL067.AT2".
inline constexpr std::string_view record_number_prefix = "rsn";
inline constexpr std::string_view vertical_components[] = {"up", "dwn", "down", "v", "ver", "z"};
inline constexpr long long most_azimuth = 360;
// Counts of points: more digits are no count.
inline constexpr std::size_t most_count_digits = 18;

}  // namespace cdmg2csv::volumes::peer
