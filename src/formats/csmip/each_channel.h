#pragma once

#include <cstddef>
#include <utility>

#include "formats/add_channel.h"
#include "formats/csmip/read_headers.h"
#include "formats/volume.h"
#include "formats/volume_error.h"
#include "formats/volume_text.h"

// The loop every reader of the family runs: channel after channel, blank
// lines between them, each added to the volume once read whole.

namespace cdmg2csv::volumes::csmip {

/// Reads every channel of `lines` into `v` by `read_channel(lines, at, c)`,
/// which reads one from lines[at] on and leaves `at` past it; fails on the
/// first that fails.
template <class read_one>
volume_error read_each_channel(const text_lines& lines, volume& v, read_one read_channel) {
  for (std::size_t at = skip_blank_lines(lines, 0); at < lines.size();
       at = skip_blank_lines(lines, at)) {
    channel c;
    volume_error e = read_channel(lines, at, c);
    if (failed(e)) return e;
    // The station's facts are the first channel's.
    if (v.channels.empty()) read_station_facts(c, v);
    e = add_channel(std::move(c), v);
    if (failed(e)) return e;
  }
  return {};
}

}  // namespace cdmg2csv::volumes::csmip
