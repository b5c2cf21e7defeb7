#pragma once

#include <string_view>

#include "formats/volume.h"
#include "formats/volume_error.h"
#include "formats/volume_text.h"

// A reader of one layout, as a family gives it to the registry
// (read_volume.cpp): the family's folder holds its readers, its labels and
// widths in its format header, and yields the one model of volume.h;
// nothing past a reader knows the layout.

namespace cdmg2csv::volumes {

struct volume_reader {
  volume_layout layout;
  /// Whether a file's first line (without its line end) begins a volume of
  /// its family: for a look at the first line alone.
  bool (*starts)(std::string_view first_line);
  /// Whether `head`, the volume's start (its first line at least), is this
  /// layout, where its first line alone cannot tell.
  bool (*recognise)(std::string_view head);
  /// Reads every channel of the lines into `v` (whose layout, name and
  /// bytes are set); fails, located, on the first that cannot be read whole.
  volume_error (*read)(const text_lines& lines, volume& v);
};

}  // namespace cdmg2csv::volumes
