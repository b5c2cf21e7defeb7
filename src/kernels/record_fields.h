#pragma once

#include <cstddef>
#include <cstdint>

#include "constants.h"

// What a record kernel and its caller say to each other: the kernel takes
// what it can of a data record's fields at once, and says which it took,
// where each ended and, when a comma moved the fields after it, where each
// starts; its caller decodes the rest with the general decoder.

namespace cdmg2csv {

/// How far from a record's start a record kernel may read, whatever the
/// bytes hold: a buffer it reads from keeps this much room after its data.
/// The AVX2 kernel reads the most: 16 bytes at each field's start, the last
/// at most at column 70, and the record's commas over three 32-byte loads,
/// enough to follow them from a field that starts at column 60 to the next.
inline constexpr std::size_t record_fields_reach = 96;
static_assert(record_fields_reach >= (fields_per_record - 1) * field_width + 16);
static_assert(record_fields_reach % 32 == 0 &&
              record_fields_reach >= (fields_per_record - 2) * field_width + field_width);

/// A data record's fields as a record kernel takes them.
struct record_fields {
  float* values;                              // where their values go: fields_per_record of them
  std::uint32_t consumed[fields_per_record];  // columns taken, a closing comma included
  unsigned taken = 0;                         // bit j: field j is in values[j]
  // Whether a comma moved the fields after it; they then start at start[j],
  // and otherwise at their columns.
  bool moved = false;
  std::uint32_t start[fields_per_record];
};

/// The column field j starts at, from the record's start.
inline std::uint32_t field_start(const record_fields& fields, int j) {
  return fields.moved ? fields.start[j] : static_cast<std::uint32_t>(j * field_width);
}

}  // namespace cdmg2csv
