/*
 * Turns a name's control bytes into visible escapes, leaving every other byte, UTF-8 included, as
 * it is.
 */
#include "workers/escaped.h"

namespace cdmg2csv::workers {

std::string escaped(std::string_view name) {
  std::string shown;
  for (const char c : name) {
    const auto u = static_cast<unsigned char>(c);
    if (c == '\n') {
      shown += "\\n";
    } else if (c == '\r') {
      shown += "\\r";
    } else if (c == '\t') {
      shown += "\\t";
    } else if (u < 0x20 || u == 0x7f) {
      constexpr char hex[] = "0123456789abcdef";
      shown += "\\x";
      // The byte's high then low four bits: 0x01 gives \x01.
      shown += hex[u >> 4];
      shown += hex[u & 0xf];
    } else {
      shown += c;
    }
  }
  return shown;
}

}  // namespace cdmg2csv::workers
