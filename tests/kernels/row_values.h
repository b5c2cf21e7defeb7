#pragma once

// Values for the row tests: those near every edge a row kernel checks (the
// sign of a shown zero, the rounding of halves, three whole digits, values
// too wide for their field), bit patterns of every kind, and values of
// every size the tables cover.

#include <bit>
#include <cmath>
#include <cstdint>
#include <initializer_list>
#include <iterator>
#include <random>

namespace cdmg2csv {

inline float row_edge_or_random(std::mt19937& random) {
  const float edges[] = {0.0f,      -0.0f,     0.0005f,    -0.0005f,  0.0004999f, -0.00050001f,
                         0.0625f,   -0.0625f,  999.9994f,  999.9995f, -999.9995f, -99.9995f,
                         -100.0f,   164.955f,  1e6f,       -1e5f,     INFINITY,   NAN,
                         999999.4f, 999999.5f, -999999.4f, -999999.6f};
  switch (random() % 4) {
    case 0: return edges[random() % std::size(edges)];
    case 1: return std::bit_cast<float>(static_cast<std::uint32_t>(random()));
    default:
      return static_cast<float>(std::ldexp(static_cast<double>(random() % 2000000) - 1e6, -10));
  }
}

/// The store's three components, each filled with such values.
inline void fill_with_row_values(std::mt19937& random, float* x, float* y, float* z, int size) {
  for (float* column : {x, y, z})
    for (int k = 0; k < size; ++k) column[k] = row_edge_or_random(random);
}

}  // namespace cdmg2csv
