/*
 * Turns the model's enums into the texts the output uses: a layout's short name, the family a
 * layout belongs to, a series kind's name, and a series' name.
 */
#include "formats/volume.h"

namespace cdmg2csv::volumes {

std::string_view layout_name(volume_layout layout) {
  switch (layout) {
    case volume_layout::v1: return "V1";
    case volume_layout::v2: return "V2";
    case volume_layout::raw: return "RAW";
    case volume_layout::v0c: return "V0C";
    case volume_layout::v1c: return "V1C";
    case volume_layout::v2c: return "V2C";
    case volume_layout::smc: return "SMC";
    case volume_layout::at2: return "AT2";
    case volume_layout::vt2: return "VT2";
    case volume_layout::dt2: return "DT2";
    case volume_layout::v3: return "V3";
    case volume_layout::v3c: return "V3C";
    // `none`, and any value not listed, falls through to the empty text.
    case volume_layout::none: break;
  }
  return "";
}

std::string_view family_name(volume_layout layout) {
  switch (layout) {
    case volume_layout::v1:
    case volume_layout::v2:
    case volume_layout::raw:
    // CSMIP groups the uncorrected, corrected, raw and spectra layouts. COSMOS, SMC and PEER group
    // their own layouts in the same way.
    case volume_layout::v3: return "CSMIP";
    case volume_layout::v0c:
    case volume_layout::v1c:
    case volume_layout::v2c:
    case volume_layout::v3c: return "COSMOS";
    case volume_layout::smc: return "SMC";
    case volume_layout::at2:
    case volume_layout::vt2:
    case volume_layout::dt2: return "PEER";
    case volume_layout::none: break;
  }
  return "";
}

std::string_view kind_name(series_kind kind) {
  switch (kind) {
    case series_kind::acceleration: return "acceleration";
    case series_kind::velocity: return "velocity";
    case series_kind::displacement: return "displacement";
  }
  // Reached only for a value outside the three kinds.
  return "";
}

std::string_view series_name(const data_series& s) {
  // A spectrum's quantity wins over its kind, so a series with quantity "sa" is named "sa" rather
  // than "acceleration".
  return s.quantity.empty() ? kind_name(s.kind) : std::string_view(s.quantity);
}

}  // namespace cdmg2csv::volumes
