#pragma once

#include <cstddef>
#include <string_view>

#include "workers/temporary_names.h"

// Every fixed name and number of what the volumes program writes and how it
// judges a channel: the tables, the sidecar, their temporaries, the checks.
//
//   WHAT                         VALUE
//   a channel's table            <file name>.chan<N>.csv, lines ended by LF
//   a volume's sidecar           <file name>.json
//   an output being written      .<output name>.partial, beside it
//   table write buffer           256 KiB, written whole
//   peak agreement               half a unit of the stated last decimal and 0.1 %;
//                                in time, half a unit of the stated last decimal and a step

namespace cdmg2csv::volumes {

inline constexpr std::string_view time_column = "time_s";
inline constexpr std::string_view period_column = "period_s";  // the first of a spectra table
inline constexpr std::string_view table_suffix = ".csv";
inline constexpr std::string_view channel_infix = ".chan";
inline constexpr std::string_view sidecar_suffix = ".json";
inline constexpr std::string_view partial_prefix = ".";
using workers::partial_suffix;

// Tables end their lines in "\n" on every system, so that a table's bytes
// do not depend on where it was made.
inline constexpr char table_row_end = '\n';

inline constexpr std::size_t channel_table_buffer_size = std::size_t{1} << 18;

// A stated peak agrees with the data's where they differ by no more than
// half a unit of the stated last decimal plus this fraction of the stated
// value (headers state peaks computed before the data were rounded), at a
// time within half a unit of the stated time's last decimal and one
// sample's step.
inline constexpr double peak_relative_tolerance = 0.001;

}  // namespace cdmg2csv::volumes
