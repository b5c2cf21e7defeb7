/*
 * Picks numeric header values by 1-based position, treating the file's "not known" value as
 * absent, and stores stated coordinates on a volume as normalised text and as degrees.
 */
#include "formats/header_values.h"

#include "formats/decimal_text.h"

namespace cdmg2csv::volumes {

std::optional<std::string_view> header_value(const std::vector<std::string_view>& fields,
                                             std::size_t position, double unknown) {
  if (position == 0 || position > fields.size()) return std::nullopt;
  const std::string_view text = fields[position - 1];
  // Compares values, not text, so "-999" and "-999.0" both match an `unknown` of -999.
  if (decimal_value(text) == unknown) return std::nullopt;
  return text;
}

void set_coordinates(volume& v, std::optional<std::string_view> latitude,
                     std::optional<std::string_view> longitude) {
  if (latitude) {
    // The text is kept for output, the double only for comparison.
    v.latitude = normalised(*latitude);
    v.latitude_deg = decimal_value(*latitude);
  }
  if (longitude) {
    v.longitude = normalised(*longitude);
    v.longitude_deg = decimal_value(*longitude);
  }
}

}  // namespace cdmg2csv::volumes
