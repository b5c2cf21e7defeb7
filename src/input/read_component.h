#pragma once

#include "types.h"

namespace cdmg2csv {

/// Reads the component file named by `name` into `samples`: skips the
/// header, shows its sixth line, decodes data records until the file ends,
/// shows the record counter and returns nt = 8 * (records read) - 8. The
/// samples of a last record without its line feed are stored but not
/// counted. Every failure ends the run.
int read_component(const text_field& name, sample_array& samples);

}  // namespace cdmg2csv
