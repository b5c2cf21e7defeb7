#pragma once

#include <string_view>

#include "formats/volume.h"
#include "formats/volume_error.h"
#include "formats/volume_text.h"

// Spectra (V3): per channel, the periods, the Fourier amplitudes and, per
// damping, the response spectra arrays, one row per stated period.

namespace cdmg2csv::volumes::csmip {

/// Whether `head` begins a spectra file: "Response and Fourier amplitude spectra ...".
bool is_v3(std::string_view head);

/// Reads every channel's spectra into `v`; fails, located, on the first
/// array cut short or label missing.
volume_error read_v3(const text_lines& lines, volume& v);

}  // namespace cdmg2csv::volumes::csmip
