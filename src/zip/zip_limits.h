#pragma once

#include <cstdint>

// Every limit the reader sets on what an archive may make it read, hold or
// inflate, so that an archive built to exhaust memory or time is refused
// before it costs more than these.
//
//   LIMIT                  VALUE    BOUNDS
//   max_archive_file_size  4 GiB    an archive file read into memory
//   max_member_size        1 GiB    one member's stated size
//   max_nesting_depth      4        archives inside one another, the file's own counted

namespace cdmg2csv::zip {

inline constexpr std::uint64_t max_archive_file_size = std::uint64_t{4} << 30;
inline constexpr std::uint64_t max_member_size = std::uint64_t{1} << 30;

inline constexpr int max_nesting_depth = 4;

}  // namespace cdmg2csv::zip
