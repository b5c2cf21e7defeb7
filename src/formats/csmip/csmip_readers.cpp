/*
 * Holds the family's four readers: V2, V1, RAW and V3. Each entry pairs a layout with a first-line
 * test, a test of the whole text, and a reader.
 */
#include "formats/csmip/csmip_readers.h"

#include "formats/csmip/csmip_format.h"
#include "formats/csmip/read_counted.h"
#include "formats/csmip/read_raw.h"
#include "formats/csmip/read_v3.h"

namespace cdmg2csv::volumes::csmip {
namespace {

bool starts_v2(std::string_view line) {
  return starts_with_word(line, v2_first_line);
}

// A RAW begins as a V1 does.
bool starts_v1(std::string_view line) {
  return starts_with_word(line, v1_first_line);
}

bool starts_v3(std::string_view line) {
  return is_v3(line);
}

// V2 is asked first. V1 and RAW share the same first-line test, so only is_v1 and is_raw tell them
// apart.
const volume_reader family[] = {
    {volume_layout::v2, starts_v2, is_v2, read_v2},
    {volume_layout::v1, starts_v1, is_v1, read_v1},
    {volume_layout::raw, starts_v1, is_raw, read_raw},
    {volume_layout::v3, starts_v3, is_v3, read_v3},
};

}  // namespace

std::span<const volume_reader> readers() {
  return family;
}

// The list includes ".v3" alongside the three endings named in the header.
std::span<const std::string_view> file_endings() {
  return endings;
}

}  // namespace cdmg2csv::volumes::csmip
