#pragma once

#include <cstddef>
#include <cstdint>

#include "constants.h"

namespace cdmg2csv {

/// Whether this processor runs decode_record_fields (x86-64 with AVX2, as
/// nearly every one since 2013 has). Elsewhere every field takes the
/// general decoder, with the same results.
bool record_fields_supported() noexcept;

/// Gives the decoder's tables their memory at once, rather than a page at a
/// time as records first touch them.
void prepare_record_fields() noexcept;

/// How many bytes from its start decode_record_fields reads, whatever they
/// hold: buffers it reads from keep this much room after their data.
inline constexpr std::size_t record_fields_reach = 96;

/// A data record's fields as decode_record_fields takes them.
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

/// Decodes the data record's fields_per_record fields at p, all at once:
/// every field whose columns make a number in one of the forms the general
/// decoder reads, with at most two exponent digits, as long as the result
/// needs no more than one exact IEEE operation. Fields start at their
/// columns, unless a comma stands in the columns of one before the last:
/// then each starts where the general decoder ends the one before, after
/// its first comma or after its field_width columns (field_start). Only the
/// first `count` fields are looked at, each over field_width columns,
/// whatever they hold. Values and columns taken are the general decoder's,
/// to the bit. Fields not taken, faults included, are left to the general
/// decoder. Takes nothing unless record_fields_supported().
void decode_record_fields(const char* p, int count, record_fields& out) noexcept;

}  // namespace cdmg2csv
