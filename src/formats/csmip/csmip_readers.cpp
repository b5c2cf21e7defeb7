#include "formats/csmip/csmip_readers.h"

#include "formats/csmip/csmip_format.h"
#include "formats/csmip/read_counted.h"
#include "formats/csmip/read_raw.h"

namespace cdmg2csv::volumes::csmip {
namespace {

const volume_reader family[] = {
    {volume_layout::v2, v2_first_line, is_v2, read_v2},
    {volume_layout::v1, v1_first_line, is_v1, read_v1},
    {volume_layout::raw, raw_first_line, is_raw, read_raw},
};

}  // namespace

std::span<const volume_reader> readers() {
  return family;
}

std::span<const std::string_view> file_endings() {
  return endings;
}

}  // namespace cdmg2csv::volumes::csmip
