#pragma once

#include <cstdint>

// Every limit the reader sets on what an archive may make it read, hold or
// inflate, so that an archive built to exhaust memory or time is refused
// before it costs more than these.
//
//   LIMIT                  VALUE    BOUNDS
//   max_archive_file_size  4 GiB    an archive file read into memory
//   max_member_size        1 GiB    one member's stated size
//   max_member_ratio       100      a member's stated size over its compressed size
//   ratio_exempt_size      1 MiB    stated size up to which a member may have any ratio
//   min_inflate_budget     64 MiB   bytes an archive file and its nested archives may
//                                   inflate to, together, at the least
//   inflate_budget_ratio   100      that budget over the archive file's size, where
//                                   larger than min_inflate_budget
//   max_nesting_depth      4        archives inside one another, the file's own counted

namespace cdmg2csv::zip {

inline constexpr std::uint64_t max_archive_file_size = std::uint64_t{4} << 30;
inline constexpr std::uint64_t max_member_size = std::uint64_t{1} << 30;

// Real volumes deflate to about a quarter of their size, a nested archive to
// about its own; only a bomb reaches a hundred times. A short text of one
// repeated line may, and cannot cost much.
inline constexpr std::uint64_t max_member_ratio = 100;
inline constexpr std::uint64_t ratio_exempt_size = std::uint64_t{1} << 20;

// By the ratio an archive file's own members inflate to at most about a
// hundred times its size; the budget also holds the members of the archives
// nested in it, which would otherwise inflate as much again at each level.
inline constexpr std::uint64_t min_inflate_budget = std::uint64_t{64} << 20;
inline constexpr std::uint64_t inflate_budget_ratio = 100;

inline constexpr int max_nesting_depth = 4;

}  // namespace cdmg2csv::zip
