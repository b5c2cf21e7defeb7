#pragma once

#include <cstddef>

// What every reader holds a volume to, whatever its family.
//
//   WHAT                         VALUE
//   end of a DOS text            Ctrl-Z (0x1A) at a line's start, and what follows
//   largest exact step           9 decimals of a second, 18 digits in all
//   a channel's text header      fewer than 200 lines

namespace cdmg2csv::volumes {

inline constexpr char dos_end_of_file = '\x1a';

// Steps are exact decimals of at most this many places (1/200 s is 0.005).
inline constexpr int max_step_decimals = 9;
// And its digits in all, that the exact arithmetic of the times holds.
inline constexpr std::size_t max_step_digits = 18;

// A channel's text header holds a few dozen lines; this many and more are
// no header, and would cost memory for nothing.
inline constexpr std::size_t max_text_header_lines = 200;

}  // namespace cdmg2csv::volumes
