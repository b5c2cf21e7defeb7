#pragma once

#include <array>
#include <string_view>

#include "constants.h"

// The data every part of the program shares.

namespace cdmg2csv {

/// An 80-column text field, blank-filled: a header line or a file name.
using text_field = std::array<char, text_field_width>;

/// One component of the store: sample k (counted from 1) is at index k - 1.
using sample_array = float[store_size];

/// The text field without its trailing blanks; leading blanks stay.
inline std::string_view trimmed_name(const text_field& field) {
  std::size_t n = field.size();
  while (n > 0 && field[n - 1] == ' ') --n;
  return {field.data(), n};
}

}  // namespace cdmg2csv
