#pragma once

#include <string>

#include "formats/volume.h"
#include "formats/volume_error.h"
#include "formats/volume_text.h"

// A family's reader run on a text, as the registry runs it.

namespace cdmg2csv::testing {

struct read_outcome {
  volumes::volume v;
  volumes::volume_error error;
};

using volume_reader_function = volumes::volume_error (*)(const volumes::text_lines&,
                                                         volumes::volume&);

/// `read` over `text` as the file `name` of `layout`.
read_outcome read_with(volume_reader_function read, std::string text, std::string name = "t",
                       volumes::volume_layout layout = volumes::volume_layout::none);

}  // namespace cdmg2csv::testing
