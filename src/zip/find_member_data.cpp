#include "zip/find_member_data.h"

#include <string_view>

#include "zip/zip_format.h"

namespace cdmg2csv::zip {

namespace {

// The sizes a local header states, from its zip64 extra field where they
// are marked as held there. False if marked and not held.
bool local_sizes(byte_span extra, std::uint64_t& compressed, std::uint64_t& size) {
  if (compressed != zip64_marker_32 && size != zip64_marker_32) return true;
  for (std::size_t at = 0; fits(extra, at, extra_header_size);) {
    const std::uint16_t length = read_u16(extra, at + 2);
    if (read_u16(extra, at) == zip64_extra_id && length >= 16 &&
        fits(extra, at + extra_header_size, 16)) {
      size = read_u64(extra, at + extra_header_size);
      compressed = read_u64(extra, at + extra_header_size + 8);
      return true;
    }
    at += extra_header_size + length;
  }
  return false;
}

// Whether the local header at the start of `header` (fixed fields, name and
// extra field all inside it) states what the directory does.
bool local_header_agrees(byte_span header, const zip_member& m) {
  const std::size_t name_length = read_u16(header, local_name_length);
  const std::string_view name(reinterpret_cast<const char*>(header.data()) + local_header_size,
                              name_length);
  constexpr std::uint16_t judged_flags =
      flag_encrypted | flag_data_descriptor | flag_strong_encryption;
  if (name != m.name || read_u16(header, local_method) != m.method ||
      (read_u16(header, local_flags) & judged_flags) != (m.flags & judged_flags))
    return false;
  // A data descriptor after the data holds these, and the local header zeros.
  if (m.flags & flag_data_descriptor) return true;
  std::uint64_t compressed = read_u32(header, local_compressed_size);
  std::uint64_t size = read_u32(header, local_size);
  const byte_span extra =
      header.subspan(local_header_size + name_length, read_u16(header, local_extra_length));
  return read_u32(header, local_crc) == m.crc32 && local_sizes(extra, compressed, size) &&
         compressed == m.compressed_size && size == m.size;
}

}  // namespace

member_data_result find_member_data(const zip_archive& archive, const zip_member& m) {
  const auto no = [&](zip_fault fault, std::string_view detail) {
    return member_data_result{{}, refuse(fault, archive.name, m.path, detail)};
  };
  const byte_span bytes = archive.bytes;
  if (!fits(bytes, m.local_header_offset, local_header_size))
    return no(zip_fault::truncated, "local header past the end");
  const auto at = static_cast<std::size_t>(m.local_header_offset);
  if (read_u32(bytes, at) != local_header_signature)
    return no(zip_fault::corrupt, "no local header where the central directory points");
  const std::size_t header_length = local_header_size + read_u16(bytes, at + local_name_length) +
                                    read_u16(bytes, at + local_extra_length);
  if (!fits(bytes, at, header_length)) return no(zip_fault::truncated, "local header past the end");
  if (!local_header_agrees(bytes.subspan(at, header_length), m))
    return no(zip_fault::corrupt, "local header disagrees with the central directory");
  if (!fits(bytes, at + header_length, m.compressed_size))
    return no(zip_fault::truncated, "member data past the end");
  return {bytes.subspan(at + header_length, static_cast<std::size_t>(m.compressed_size)), {}};
}

}  // namespace cdmg2csv::zip
