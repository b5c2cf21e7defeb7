/*
 * Lists a zip archive held in memory. open_archive finds the central directory, then read_entries
 * walks its stated number of entries within the directory's offset and size, each through
 * read_entry. read_entry checks the entry's fixed part, signature and full length, fills a
 * zip_member, decodes its path, refuses members on another disk, and lets apply_zip64_extra
 * replace values marked all ones. The first refusal ends the listing with no members, and a failed
 * allocation becomes an out_of_memory refusal instead of an exception.
 */
#include "zip/zip_archive.h"

#include <new>

#include "zip/decode_name.h"
#include "zip/find_central_directory.h"
#include "zip/zip_format.h"

namespace cdmg2csv::zip {

namespace {

// Replaces the sizes and offset the entry marks as all ones with the values
// of its zip64 extra field, which holds them in this order, only those.
bool apply_zip64_extra(byte_span extra, zip_member& member) {
  // The order matches the zip64 extra field's layout: size, then compressed size, then local
  // header offset. The trailing 4-byte disk number is not read.
  std::uint64_t* const fields[] = {&member.size, &member.compressed_size,
                                   &member.local_header_offset};
  // Each step needs 4 header bytes. One to three trailing bytes too short for a header are
  // ignored, not refused.
  for (std::size_t at = 0; fits(extra, at, extra_header_size);) {
    const std::uint16_t id = read_u16(extra, at);
    const std::uint16_t length = read_u16(extra, at + 2);
    at += extra_header_size;
    // A field whose stated data length runs past the extra block makes the whole entry corrupt.
    if (!fits(extra, at, length)) return false;
    if (id == zip64_extra_id) {
      std::size_t used = 0;
      for (std::uint64_t* field : fields) {
        // Only fields marked 0xffffffff take 8 bytes, packed in order. For example, if only the
        // compressed size is marked, it is read from the field's first 8 bytes, and the others are
        // kept.
        if (*field != zip64_marker_32) continue;
        // A field too short for every marked value is refused. For example, a length of 8 with
        // size and offset both marked fails at the second value.
        if (used + 8 > length) return false;
        *field = read_u64(extra, at + used);
        used += 8;
      }
      // The first zip64 field settles it, and any later extra fields are not looked at.
      return true;
    }
    at += length;
  }
  // No zip64 field: no value may be marked as held in one.
  for (const std::uint64_t* field : fields)
    if (*field == zip64_marker_32) return false;
  return true;
}

struct [[nodiscard]] entry_result {
  zip_member member;
  // read_entries advances by this length, so it is set only when the entry is accepted.
  std::size_t length = 0;  // bytes the entry takes in the directory; 0 if refused
  zip_refusal refusal;
};

// The directory entry at the start of `entry`, the rest of the directory.
entry_result read_entry(std::string_view archive, byte_span entry) {
  entry_result r;
  if (!fits(entry, 0, central_entry_size)) {
    r.refusal = refuse(zip_fault::corrupt, archive, {}, "central directory entry cut short");
    return r;
  }
  if (read_u32(entry, 0) != central_entry_signature) {
    r.refusal = refuse(zip_fault::corrupt, archive, {}, "bad central directory entry signature");
    return r;
  }
  const std::size_t name_length = read_u16(entry, central_name_length);
  const std::size_t extra_length = read_u16(entry, central_extra_length);
  const std::size_t comment_length = read_u16(entry, central_comment_length);
  // Three 16-bit lengths plus 46 stay under 200 000, so the sum cannot overflow.
  const std::size_t length = central_entry_size + name_length + extra_length + comment_length;
  if (!fits(entry, 0, length)) {
    r.refusal = refuse(zip_fault::corrupt, archive, {}, "central directory entry cut short");
    return r;
  }
  zip_member& m = r.member;
  // The raw bytes are kept as stored, before decode_name turns them into a UTF-8 path.
  m.name.assign(reinterpret_cast<const char*>(entry.data()) + central_entry_size, name_length);
  m.compressed_size = read_u32(entry, central_compressed_size);
  m.size = read_u32(entry, central_size);
  m.crc32 = read_u32(entry, central_crc);
  m.method = read_u16(entry, central_method);
  m.flags = read_u16(entry, central_flags);
  m.local_header_offset = read_u32(entry, central_local_offset);
  // The path is decoded before the disk and zip64 checks, so their refusals can name the member.
  m.path = decode_name(m.name, m.flags);
  m.is_folder = !m.path.empty() && m.path.back() == '/';
  // 0xffff passes as the zip64 marker, but the real disk number in the extra field is not checked.
  if (read_u16(entry, central_disk) != 0 && read_u16(entry, central_disk) != zip64_marker_16) {
    r.refusal = refuse(zip_fault::corrupt, archive, m.path, "on another disk");
    return r;
  }
  if (!apply_zip64_extra(entry.subspan(central_entry_size + name_length, extra_length), m)) {
    r.refusal = refuse(zip_fault::corrupt, archive, m.path, "bad zip64 extra field");
    return r;
  }
  r.length = length;
  return r;
}

open_result read_entries(std::string_view name, byte_span bytes, const central_directory& d) {
  open_result result{{std::string(name), bytes, {}}, {}};
  // The stated entry count sizes this reservation. A count too large for memory throws bad_alloc,
  // which open_archive catches.
  result.archive.members.reserve(static_cast<std::size_t>(d.entries));
  // Entries are read inside the directory's stated span, so an entry running past the stated size
  // is refused as cut short.
  byte_span rest =
      bytes.subspan(static_cast<std::size_t>(d.offset), static_cast<std::size_t>(d.size));
  for (std::uint64_t i = 0; i < d.entries; ++i) {
    entry_result entry = read_entry(name, rest);
    // Members already read are dropped, and the caller gets only the refusal.
    if (entry.refusal.fault != zip_fault::none) return {{}, entry.refusal};
    result.archive.members.push_back(std::move(entry.member));
    // Skips the name, extra field and comment, landing on the next entry's signature.
    rest = rest.subspan(entry.length);
  }
  return result;
}

}  // namespace

open_result open_archive(std::string_view name, byte_span bytes) {
  try {
    const directory_result found = find_central_directory(name, bytes);
    if (found.refusal.fault != zip_fault::none) return {{}, found.refusal};
    return read_entries(name, bytes, found.directory);
  } catch (const std::bad_alloc&) {
    return {{}, refuse(zip_fault::out_of_memory, name, {}, "listing the members")};
  }
}

}  // namespace cdmg2csv::zip
