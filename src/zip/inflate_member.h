#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "zip/little_endian.h"
#include "zip/zip_refusal.h"

namespace cdmg2csv::zip {

enum class inflate_outcome {
  complete,       // the stream ended having filled the output exactly
  too_long,       // the stream has more bytes than the output holds
  too_short,      // the stream ended before the output was full
  ended_early,    // the input ran out before the stream's end
  bad_data,       // the input is not a valid deflate stream
  out_of_memory,  // zlib could not have its state
};

/// Inflates the raw deflate stream at the start of `compressed` (no zlib
/// or gzip wrapper) into `out`, sized to the member's stated size. Bytes
/// after the stream's end are ignored.
///
/// Never writes past `out` and never reads past `compressed`: inflating
/// stops at the first byte beyond the output, which is what makes a zip bomb
/// cost no more memory than its stated size. zlib's own state is some 40
/// KiB. Does not throw.
inflate_outcome inflate_member(byte_span compressed, std::span<std::uint8_t> out);

/// Inflates the start of the raw deflate stream at the start of `compressed`
/// into `out`, and stops as soon as `out` is full: complete then, too_short
/// if the stream ends before, and otherwise as inflate_member. What follows
/// those bytes is not read, so that the cost is theirs, whatever the stream
/// would go on to; an empty `out` reads nothing. Does not throw.
inflate_outcome inflate_prefix(byte_span compressed, std::span<std::uint8_t> out);

/// The fault of a refused inflation, and the words that describe it.
zip_fault inflate_fault(inflate_outcome outcome);
std::string_view inflate_fault_text(inflate_outcome outcome);

/// The CRC-32 of `bytes`, as zlib computes it.
std::uint32_t crc32_of(byte_span bytes);

}  // namespace cdmg2csv::zip
