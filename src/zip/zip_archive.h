#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "zip/little_endian.h"
#include "zip/zip_refusal.h"

// The listing of a zip archive held in memory, read from its central
// directory. Extraction is extract_member's job.

namespace cdmg2csv::zip {

/// One member as the central directory states it, zip64 values applied.
struct zip_member {
  std::string name;  // as stored: bytes, in the archive's own encoding
  std::string path;  // the name as UTF-8, '/' its only separator (decode_name)
  std::uint64_t compressed_size = 0;
  std::uint64_t size = 0;  // uncompressed
  std::uint32_t crc32 = 0;
  std::uint16_t method = 0;  // 0 stored, 8 deflated; others are refused
  std::uint16_t flags = 0;   // the general-purpose bits
  std::uint64_t local_header_offset = 0;
  bool is_folder = false;  // its path ends in '/', stored as '/' or '\'
};

/// An archive's name (for messages), its bytes and its members, in the
/// order of its central directory. `bytes` is not owned: the buffer must
/// outlive the archive.
struct zip_archive {
  std::string name;
  byte_span bytes;
  std::vector<zip_member> members;
};

struct [[nodiscard]] open_result {
  zip_archive archive;
  zip_refusal refusal;  // fault none when the archive was read
  bool ok() const { return refusal.fault == zip_fault::none; }
};

/// Reads the central directory of the archive in `bytes`, which `name`
/// names in messages: the end record (found back over the comment), zip64
/// end records and extra fields, and every entry, its path decoded from its
/// name (decode_name). A member's path, method and encryption are judged
/// when it is extracted, not here.
///
/// Refuses an archive whose end record is missing, or whose directory runs
/// past the end of `bytes` or contradicts its end record (truncated or
/// corrupt). Never reads outside `bytes`, never throws; memory is the
/// listing only, bounded by the directory's size.
open_result open_archive(std::string_view name, byte_span bytes);

}  // namespace cdmg2csv::zip
