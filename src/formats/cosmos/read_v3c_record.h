#pragma once

#include <cstddef>

#include "formats/volume.h"
#include "formats/volume_error.h"
#include "formats/volume_text.h"

// A spectra record (V3c): the record's headers and comments, its dampings,
// then arrays each after a line of its count and format: the periods, the
// Fourier amplitudes, and the response spectra at each damping.

namespace cdmg2csv::volumes::cosmos {

/// Reads the spectra record at lines[at] into `c` (number `number`), a row
/// per period and a series per array, and leaves `at` past its end line.
/// Fails, located, on an array cut short, of another length than the
/// periods, or a units code that is none known.
volume_error read_v3c_record(const text_lines& lines, std::size_t& at, int number, channel& c);

}  // namespace cdmg2csv::volumes::cosmos
