#pragma once

#include <span>
#include <string_view>
#include <vector>

#include "volumes/volume.h"
#include "volumes/volume_error.h"
#include "volumes/volume_text.h"

// One reader per layout, each in its own file (read_v1.cpp, read_v2.cpp,
// read_raw.cpp): it tells its layout by the volume's start and reads the
// lines into the one model. A new layout is one more file and one more row
// of `volume_readers`; nothing past a reader knows the layout.

namespace cdmg2csv::volumes {

struct volume_reader {
  volume_layout layout;
  /// Whether `head`, the volume's start (its first line at least), is this layout.
  bool (*recognise)(std::string_view head);
  /// Reads every channel of the lines into `v` (whose layout, name and
  /// bytes are set); fails, located, on the first that cannot be read whole.
  volume_error (*read)(const text_lines& lines, volume& v);
};

bool is_v1(std::string_view head);
volume_error read_v1(const text_lines& lines, volume& v);
bool is_v2(std::string_view head);
volume_error read_v2(const text_lines& lines, volume& v);
bool is_raw(std::string_view head);
volume_error read_raw(const text_lines& lines, volume& v);

/// Every reader, in the order they are asked.
std::span<const volume_reader> volume_readers();

}  // namespace cdmg2csv::volumes
