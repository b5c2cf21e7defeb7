/*
 * Gathers each family's readers into one list and routes files through it. is_volume tests only
 * the first line with each reader's `starts`; recognise and read_volume ask each reader's
 * `recognise` in order, and the first to accept gives the layout or reads the text. read_volume
 * refuses text over the size limit and single-record component files before any reader is asked.
 */
#include "volumes/read_volume.h"

#include <utility>
#include <vector>

#include "formats/cosmos/cosmos_readers.h"
#include "formats/csmip/component_file.h"
#include "formats/csmip/csmip_readers.h"
#include "formats/peer/peer_readers.h"
#include "formats/readers.h"
#include "formats/smc/smc_readers.h"
#include "formats/volume_text.h"
#include "text_case.h"

// The one place a volume's layout is recognised: the families, each in its
// folder, give their readers and their files' endings here.

namespace cdmg2csv::volumes {
namespace {

struct family {
  std::span<const volume_reader> (*readers)();
  std::span<const std::string_view> (*endings)();
};

// Row order is the order readers are asked, so when two families would both accept a file, the
// earlier row's reader wins.
const family families[] = {
    {csmip::readers, csmip::file_endings},
    {cosmos::readers, cosmos::file_endings},
    {peer::readers, peer::file_endings},
    {smc::readers, smc::file_endings},
};

// Every family's readers, in the order they are asked.
const std::vector<volume_reader>& all_readers() {
  // Built on the first call; C++ runs a function-local static's initialisation once, even when
  // threads call concurrently.
  static const std::vector<volume_reader> readers = [] {
    std::vector<volume_reader> all;
    for (const family& f : families)
      for (const volume_reader& r : f.readers()) all.push_back(r);
    return all;
  }();
  return readers;
}

}  // namespace

volume_error not_a_volume_error(std::string_view first_bytes) {
  if (first_bytes.empty()) return error_at(volume_error_kind::empty_file);
  constexpr std::size_t most_quoted = 80;
  volume_error e = error_at(volume_error_kind::not_a_volume, 1);
  e.text = first_line(first_bytes).substr(0, most_quoted);
  return e;
}

bool has_data_ending(std::string_view name) {
  auto ends_with = [&](std::string_view ending) {
    // The name must be strictly longer than the ending, so a name that is the ending alone does
    // not count.
    return name.size() > ending.size() && ends_with_but_case(name, ending);
  };
  for (const family& f : families)
    for (std::string_view ending : f.endings())
      if (ends_with(ending)) return true;
  return false;
}

bool is_component_file(std::string_view text) {
  return csmip::is_component_file(text);
}

bool is_volume(std::string_view first_bytes) {
  const std::string_view line = first_line(first_bytes);
  for (const volume_reader& r : all_readers())
    if (r.starts(line)) return true;
  return false;
}

volume_layout recognise(std::string_view head) {
  for (const volume_reader& r : all_readers()) {
    if (r.recognise(head)) return r.layout;
  }
  return volume_layout::none;
}

read_result read_volume(std::shared_ptr<const std::string> bytes, std::string source_name) {
  read_result r;
  volume& out = r.value;
  out.source_name = std::move(source_name);
  out.bytes = std::move(bytes);
  std::string_view text = *out.bytes;
  // The size limit is checked before anything scans the text.
  if (text.size() > text_lines::max_text_size) {
    r.error = error_at(volume_error_kind::too_large);
    r.error.found = static_cast<long long>(text.size());
    return r;
  }
  if (is_component_file(text)) {
    r.error = error_at(volume_error_kind::component_file);
    return r;
  }
  for (const volume_reader& reader : all_readers()) {
    if (!reader.recognise(text)) continue;
    out.layout = reader.layout;
    // Kept from volume to volume, as the field vectors are (field_stores.h).
    thread_local text_lines lines;
    lines.split(text);
    r.error = reader.read(lines, out);
    return r;
  }
  // No reader recognised the text.
  r.error = not_a_volume_error(text);
  return r;
}

}  // namespace cdmg2csv::volumes
