#include "zip/find_central_directory.h"

#include <optional>
#include <string>

#include "zip/zip_format.h"

namespace cdmg2csv::zip {

namespace {

// The offset of the end record whose comment runs exactly to the end of
// the archive, the last such if a comment holds a signature of its own.
std::optional<std::size_t> find_end_record(byte_span bytes) {
  if (bytes.size() < end_record_size) return std::nullopt;
  const std::size_t last = bytes.size() - end_record_size;
  const std::size_t first = last > max_comment_length ? last - max_comment_length : 0;
  for (std::size_t at = last + 1; at-- > first;) {
    if (read_u32(bytes, at) == end_signature &&
        at + end_record_size + read_u16(bytes, at + end_comment_length) == bytes.size())
      return at;
  }
  return std::nullopt;
}

directory_result found(std::uint64_t offset, std::uint64_t size, std::uint64_t entries) {
  return {{offset, size, entries}, {}};
}

directory_result corrupt(std::string_view archive, std::string_view detail) {
  return {{}, refuse(zip_fault::corrupt, archive, {}, detail)};
}

directory_result truncated(std::string_view archive, std::string_view detail) {
  return {{}, refuse(zip_fault::truncated, archive, {}, detail)};
}

// The directory as the zip64 end record states it; `locator` is the offset
// of the locator, just before the end record.
directory_result read_zip64_end(std::string_view archive, byte_span bytes, std::size_t locator) {
  if (read_u32(bytes, locator + zip64_locator_disks) != 1)
    return corrupt(archive, "spans several disks");
  const std::uint64_t at = read_u64(bytes, locator + zip64_locator_end_offset);
  if (at > locator || !fits(bytes, at, zip64_end_size) || at + zip64_end_size > locator)
    return truncated(archive, "zip64 end record past the end");
  const auto start = static_cast<std::size_t>(at);
  if (read_u32(bytes, start) != zip64_end_signature)
    return corrupt(archive, "no zip64 end record where its locator points");
  if (read_u32(bytes, start + zip64_end_disk) != 0 ||
      read_u32(bytes, start + zip64_end_directory_disk) != 0 ||
      read_u64(bytes, start + zip64_end_entries_here) != read_u64(bytes, start + zip64_end_entries))
    return corrupt(archive, "spans several disks");
  return found(read_u64(bytes, start + zip64_end_directory_offset),
               read_u64(bytes, start + zip64_end_directory_size),
               read_u64(bytes, start + zip64_end_entries));
}

// The directory as the classic end record at `end` states it.
directory_result read_end(std::string_view archive, byte_span bytes, std::size_t end) {
  if (read_u16(bytes, end + end_disk) != 0 || read_u16(bytes, end + end_directory_disk) != 0 ||
      read_u16(bytes, end + end_entries_here) != read_u16(bytes, end + end_entries))
    return corrupt(archive, "spans several disks");
  return found(read_u32(bytes, end + end_directory_offset),
               read_u32(bytes, end + end_directory_size), read_u16(bytes, end + end_entries));
}

}  // namespace

directory_result find_central_directory(std::string_view archive, byte_span bytes) {
  const std::optional<std::size_t> end = find_end_record(bytes);
  if (!end) return truncated(archive, "no end-of-central-directory record");
  const bool has_locator = *end >= zip64_locator_size &&
                           read_u32(bytes, *end - zip64_locator_size) == zip64_locator_signature;
  directory_result result = has_locator ? read_zip64_end(archive, bytes, *end - zip64_locator_size)
                                        : read_end(archive, bytes, *end);
  if (result.refusal.fault != zip_fault::none) return result;
  const std::uint64_t directory_end_limit = has_locator ? *end - zip64_locator_size : *end;
  const central_directory& d = result.directory;
  if (!fits(bytes, d.offset, d.size) || d.offset + d.size > directory_end_limit)
    return truncated(archive, "central directory past the end");
  // Every entry takes at least its fixed part: a count beyond that is false,
  // and would otherwise size the member list.
  if (d.entries > d.size / central_entry_size)
    return corrupt(archive, "more entries stated than the central directory holds");
  return result;
}

}  // namespace cdmg2csv::zip
