#pragma once

#include <cstddef>
#include <string_view>

// Comparing names and header words without regard to the case of ASCII
// letters, the one way the program ignores case: every other byte, UTF-8
// included, is compared as it is.

namespace cdmg2csv {

/// `c` with an ASCII capital made small; every other byte as it is.
inline char folded(char c) {
  return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

/// Whether `a` and `b` are the same but for the case of ASCII letters.
inline bool same_but_case(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t k = 0; k < a.size(); ++k)
    if (folded(a[k]) != folded(b[k])) return false;
  return true;
}

/// Whether `text` ends in `ending` but for the case of ASCII letters.
inline bool ends_with_but_case(std::string_view text, std::string_view ending) {
  return text.size() >= ending.size() &&
         same_but_case(text.substr(text.size() - ending.size()), ending);
}

}  // namespace cdmg2csv
