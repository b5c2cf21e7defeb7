#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "zip/zip_limits.h"
#include "zip/zip_refusal.h"

namespace cdmg2csv::zip {

struct [[nodiscard]] file_result {
  std::vector<std::uint8_t> bytes;
  zip_refusal refusal;  // fault none when `bytes` is the whole file
  bool ok() const { return refusal.fault == zip_fault::none; }
};

/// Reads the whole file `path`, to be opened with open_archive, which
/// views the bytes and so must not outlive them. Refuses a file that cannot
/// be opened or read (unreadable, with the system's reason), that is not a
/// regular file, or that is larger than max_archive_file_size (too_large).
/// Memory is the file's size, allocated once. Never throws.
file_result read_archive_file(std::string_view path);

}  // namespace cdmg2csv::zip
