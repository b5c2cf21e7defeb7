#include "zip/inflate_member.h"

#define ZLIB_CONST
#include <zlib.h>

#include <algorithm>
#include <cstddef>

namespace cdmg2csv::zip {

namespace {

// zlib counts in unsigned int: larger buffers go through in pieces.
constexpr std::size_t max_piece = std::size_t{1} << 30;

// Gives zlib the next piece of `in`, of which `given` bytes went before.
void give_input(z_stream& zs, byte_span in, std::size_t& given) {
  const std::size_t n = std::min(in.size() - given, max_piece);
  zs.next_in = in.data() + given;
  zs.avail_in = static_cast<uInt>(n);
  given += n;
}

void give_output(z_stream& zs, std::span<std::uint8_t> out, std::size_t& given) {
  const std::size_t n = std::min(out.size() - given, max_piece);
  zs.next_out = out.data() + given;
  zs.avail_out = static_cast<uInt>(n);
  given += n;
}

// Inflates into `out`: the whole stream, which must end as `out` fills, or
// only its start, stopping as `out` fills.
enum class extent { whole, start };

inflate_outcome run(z_stream& zs, byte_span in, std::span<std::uint8_t> out, extent wanted) {
  std::size_t in_given = 0;
  std::size_t out_given = 0;
  // Once the output is full, one byte more is offered: a stream that fills
  // it is longer than stated.
  std::uint8_t overflow = 0;
  bool overflowing = false;
  for (;;) {
    if (zs.avail_in == 0 && in_given < in.size()) give_input(zs, in, in_given);
    if (zs.avail_out == 0) {
      if (overflowing) return inflate_outcome::too_long;
      if (out_given < out.size()) {
        give_output(zs, out, out_given);
      } else if (wanted == extent::start) {
        return inflate_outcome::complete;
      } else {
        zs.next_out = &overflow;
        zs.avail_out = 1;
        overflowing = true;
      }
    }
    switch (inflate(&zs, Z_NO_FLUSH)) {
      case Z_OK: break;
      case Z_STREAM_END: {
        const bool filled = overflowing || (out_given == out.size() && zs.avail_out == 0);
        if (!filled) return inflate_outcome::too_short;
        return overflowing && zs.avail_out == 0 ? inflate_outcome::too_long
                                                : inflate_outcome::complete;
      }
      case Z_BUF_ERROR: return inflate_outcome::ended_early;  // no progress: input spent
      case Z_MEM_ERROR: return inflate_outcome::out_of_memory;
      default: return inflate_outcome::bad_data;
    }
  }
}

inflate_outcome inflate_raw(byte_span compressed, std::span<std::uint8_t> out, extent wanted) {
  z_stream zs{};
  // Negative window bits: a raw stream, as zip members hold it.
  switch (inflateInit2(&zs, -MAX_WBITS)) {
    case Z_OK: break;
    case Z_MEM_ERROR: return inflate_outcome::out_of_memory;
    default: return inflate_outcome::bad_data;
  }
  const inflate_outcome outcome = run(zs, compressed, out, wanted);
  inflateEnd(&zs);
  return outcome;
}

}  // namespace

inflate_outcome inflate_member(byte_span compressed, std::span<std::uint8_t> out) {
  return inflate_raw(compressed, out, extent::whole);
}

inflate_outcome inflate_prefix(byte_span compressed, std::span<std::uint8_t> out) {
  return inflate_raw(compressed, out, extent::start);
}

zip_fault inflate_fault(inflate_outcome outcome) {
  switch (outcome) {
    case inflate_outcome::too_long: return zip_fault::too_large;
    case inflate_outcome::ended_early: return zip_fault::truncated;
    case inflate_outcome::out_of_memory: return zip_fault::out_of_memory;
    default: return zip_fault::corrupt;
  }
}

std::string_view inflate_fault_text(inflate_outcome outcome) {
  switch (outcome) {
    case inflate_outcome::too_long: return "inflates beyond its stated size";
    case inflate_outcome::too_short: return "inflates to less than its stated size";
    case inflate_outcome::ended_early: return "deflate stream ends early";
    case inflate_outcome::bad_data: return "invalid deflate data";
    case inflate_outcome::out_of_memory: return "no memory for the inflater";
    case inflate_outcome::complete: break;
  }
  return {};
}

std::uint32_t crc32_of(byte_span bytes) {
  uLong crc = crc32(0, nullptr, 0);
  for (std::size_t at = 0; at < bytes.size(); at += max_piece) {
    const std::size_t n = std::min(bytes.size() - at, max_piece);
    crc = crc32(crc, bytes.data() + at, static_cast<uInt>(n));
  }
  return static_cast<std::uint32_t>(crc);
}

}  // namespace cdmg2csv::zip
