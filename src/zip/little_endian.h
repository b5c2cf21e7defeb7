#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

// Reads of little-endian fields at an offset into a buffer. Callers check
// first that the whole field lies inside it (fits); these never do.

namespace cdmg2csv::zip {

using byte_span = std::span<const std::uint8_t>;

/// Whether `length` bytes from `offset` lie inside `bytes`, without overflow.
inline bool fits(byte_span bytes, std::uint64_t offset, std::uint64_t length) {
  return offset <= bytes.size() && length <= bytes.size() - offset;
}

/// The unsigned value of `width` bytes at `offset`, least significant first.
inline std::uint64_t read_le(byte_span bytes, std::size_t offset, std::size_t width) {
  std::uint64_t value = 0;
  for (std::size_t i = width; i > 0; --i) value = value << 8 | bytes[offset + i - 1];
  return value;
}

inline std::uint16_t read_u16(byte_span bytes, std::size_t offset) {
  return static_cast<std::uint16_t>(read_le(bytes, offset, 2));
}

inline std::uint32_t read_u32(byte_span bytes, std::size_t offset) {
  return static_cast<std::uint32_t>(read_le(bytes, offset, 4));
}

inline std::uint64_t read_u64(byte_span bytes, std::size_t offset) {
  return read_le(bytes, offset, 8);
}

}  // namespace cdmg2csv::zip
