#include "zip/extract_member.h"

#include <algorithm>
#include <new>
#include <string>

#include "zip/inflate_member.h"
#include "zip/member_path.h"
#include "zip/zip_format.h"

namespace cdmg2csv::zip {

namespace {

struct data_result {
  byte_span data;  // the member's compressed bytes
  zip_refusal refusal;
};

extract_result refused(const zip_archive& archive, const zip_member& member, zip_fault fault,
                       std::string_view detail) {
  return {{}, refuse(fault, archive.name, member.path, detail)};
}

// What the central directory says that the reader cannot or must not
// extract, before any of the member is read.
zip_refusal check_entry(const zip_archive& archive, const zip_member& m, std::uint64_t limit) {
  const auto no = [&](zip_fault fault, std::string_view detail) {
    return refuse(fault, archive.name, m.path, detail);
  };
  if (const std::string_view why = path_escape(m.path); !why.empty())
    return no(zip_fault::unsafe_path, why);
  if (m.flags & flag_strong_encryption) return no(zip_fault::encrypted, "strong encryption");
  if (m.flags & flag_encrypted) return no(zip_fault::encrypted, {});
  if (m.method != method_stored && m.method != method_deflated)
    return no(zip_fault::unsupported_method, "method " + std::to_string(m.method));
  if (m.size > limit)
    return no(zip_fault::too_large, "stated size " + std::to_string(m.size) +
                                        " bytes, beyond the limit of " + std::to_string(limit));
  if (m.method == method_stored && m.compressed_size != m.size)
    return no(zip_fault::corrupt, "stored member whose two sizes differ");
  if (m.method == method_deflated && m.size / max_deflate_ratio > m.compressed_size)
    return no(zip_fault::corrupt, "stated size " + std::to_string(m.size) +
                                      " bytes, more than its compressed bytes can inflate to");
  return {};
}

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

// Whether the local header at the start of `header` (fixed part, name and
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

// The member's compressed bytes, found through its local header.
data_result find_data(const zip_archive& archive, const zip_member& m) {
  const auto no = [&](zip_fault fault, std::string_view detail) {
    return data_result{{}, refuse(fault, archive.name, m.path, detail)};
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

zip_fault inflate_fault(inflate_outcome outcome) {
  switch (outcome) {
    case inflate_outcome::too_long: return zip_fault::too_large;
    case inflate_outcome::ended_early: return zip_fault::truncated;
    case inflate_outcome::out_of_memory: return zip_fault::out_of_memory;
    default: return zip_fault::corrupt;
  }
}

extract_result extract_checked(const zip_archive& archive, const zip_member& m, byte_span data) {
  extract_result result;
  result.bytes.resize(static_cast<std::size_t>(m.size));
  if (m.method == method_stored) {
    std::copy(data.begin(), data.end(), result.bytes.begin());
  } else if (const inflate_outcome outcome = inflate_member(data, result.bytes);
             outcome != inflate_outcome::complete) {
    return refused(archive, m, inflate_fault(outcome), inflate_fault_text(outcome));
  }
  if (const std::uint32_t crc = crc32_of(result.bytes); crc != m.crc32)
    return refused(archive, m, zip_fault::crc_mismatch,
                   "stored " + hex(m.crc32, 8) + ", computed " + hex(crc, 8));
  return result;
}

}  // namespace

extract_result extract_member(const zip_archive& archive, const zip_member& member,
                              std::uint64_t limit) {
  try {
    if (zip_refusal r = check_entry(archive, member, limit); r.fault != zip_fault::none)
      return {{}, r};
    const data_result found = find_data(archive, member);
    if (found.refusal.fault != zip_fault::none) return {{}, found.refusal};
    return extract_checked(archive, member, found.data);
  } catch (const std::bad_alloc&) {
    return refused(archive, member, zip_fault::out_of_memory,
                   std::to_string(member.size) + " bytes");
  }
}

}  // namespace cdmg2csv::zip
