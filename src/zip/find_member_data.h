#pragma once

#include "zip/little_endian.h"
#include "zip/zip_archive.h"
#include "zip/zip_refusal.h"

namespace cdmg2csv::zip {

struct [[nodiscard]] member_data_result {
  byte_span data;  // the member's compressed bytes, inside the archive's
  zip_refusal refusal;
};

/// The compressed bytes of `member`, found through its local header.
///
/// Refuses a local header that is missing, past the end of the archive, or
/// disagrees with the central directory (name as stored, method, the
/// encryption and data descriptor flags, and CRC and sizes unless a data
/// descriptor holds them), and data past the end of the archive. Reads
/// inside the archive's bytes only; does not throw except std::bad_alloc
/// for a refusal's message.
member_data_result find_member_data(const zip_archive& archive, const zip_member& member);

}  // namespace cdmg2csv::zip
