#pragma once

#include "constants.h"
#include "input/read_text_field.h"

namespace cdmg2csv {

/// One component of the store: sample k (counted from 1) is at index k - 1.
using sample_array = float[store_size];

/// Reads the component file named by `name` into `samples`: skips the
/// header, shows its sixth line, decodes data records until the file ends,
/// shows the record counter and returns nt = 8 * (records read) - 8. The
/// samples of a last record without its line feed are stored but not
/// counted. Every failure ends the run.
int read_component(const text_field& name, sample_array& samples);

}  // namespace cdmg2csv
