#pragma once

#include <cstdint>
#include <string_view>

#include "zip/little_endian.h"
#include "zip/zip_refusal.h"

namespace cdmg2csv::zip {

/// Where an archive's central directory lies, and how many entries it says
/// it holds.
struct central_directory {
  std::uint64_t offset = 0;
  std::uint64_t size = 0;
  std::uint64_t entries = 0;
};

struct [[nodiscard]] directory_result {
  central_directory directory;
  zip_refusal refusal;  // fault none when the directory was found
};

/// Finds the end-of-central-directory record by scanning back over the
/// archive comment (the record whose comment ends exactly where the archive
/// does), and follows the zip64 locator before it, if any, to the zip64 end
/// record. Checks that the directory lies inside `bytes`, before the end
/// records, on a single disk.
///
/// Reads only inside `bytes`; does not throw or allocate except for the
/// refusal's message. `archive` names the archive in that message.
directory_result find_central_directory(std::string_view archive, byte_span bytes);

}  // namespace cdmg2csv::zip
