#include "volumes/read_volume.h"

#include <utility>

#include "volumes/readers.h"
#include "volumes/volume_constants.h"
#include "volumes/volume_text.h"

namespace cdmg2csv::volumes {
namespace {

const volume_reader readers[] = {
    {volume_layout::v2, is_v2, read_v2},
    {volume_layout::v1, is_v1, read_v1},
    {volume_layout::raw, is_raw, read_raw},
};

std::string_view first_line(std::string_view text) {
  std::string_view line = text.substr(0, text.find('\n'));
  return line.ends_with('\r') ? line.substr(0, line.size() - 1) : line;
}

}  // namespace

std::span<const volume_reader> volume_readers() {
  return readers;
}

bool is_volume(std::string_view first_bytes) {
  std::string_view line = first_line(first_bytes);
  return starts_with_word(line, v1_first_line) || starts_with_word(line, v2_first_line);
}

volume_layout recognise(std::string_view head) {
  for (const volume_reader& r : volume_readers()) {
    if (r.recognise(head)) return r.layout;
  }
  return volume_layout::none;
}

volume_error read_volume(std::shared_ptr<const std::string> bytes, std::string source_name,
                         volume& out) {
  out = volume{};
  out.source_name = std::move(source_name);
  out.bytes = std::move(bytes);
  std::string_view text = *out.bytes;
  for (const volume_reader& r : volume_readers()) {
    if (!r.recognise(text)) continue;
    out.layout = r.layout;
    // Kept from volume to volume, as the field vectors are (field_stores.h).
    thread_local std::vector<std::string_view> lines;
    split_lines(text, lines);
    return r.read(lines, out);
  }
  volume_error e = error_at(volume_error_kind::not_a_volume, 1);
  e.text = first_line(text);
  return e;
}

}  // namespace cdmg2csv::volumes
