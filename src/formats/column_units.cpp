/*
 * Spells a unit in two passes. The first folds case and turns each "sec", in any case, into "s".
 * The second writes "/s/s", "/s^2" or "/s**2" as "_s2", keeps letters and digits, turns other
 * characters into underscores and trims any at the end: "cm/sec2" becomes "cm/s2", then "cm_s2".
 */
#include "formats/column_units.h"

#include "text_case.h"

namespace cdmg2csv::volumes {
namespace {

constexpr std::string_view seconds_word = "sec";

// Compares folded characters, so `word` must be lower case.
bool begins_word_but_case(std::string_view text, std::string_view word) {
  if (text.size() < word.size()) return false;
  for (std::size_t i = 0; i < word.size(); ++i)
    if (folded(text[i]) != word[i]) return false;
  return true;
}

}  // namespace

std::string column_units(std::string_view units_text) {
  std::string s;  // lower case, "sec" as "s"
  for (std::size_t i = 0; i < units_text.size();) {
    if (begins_word_but_case(units_text.substr(i), seconds_word)) {
      s.push_back('s');
      i += 3;
    } else {
      s.push_back(folded(units_text[i++]));
    }
  }
  std::string out;
  for (std::size_t i = 0; i < s.size();) {
    std::string_view rest = std::string_view(s).substr(i);
    std::size_t square = 0;
    for (std::string_view form : {"/s/s", "/s^2", "/s**2"}) {
      if (rest.starts_with(form)) square = form.size();
    }
    char c = s[i];
    if (square > 0) {
      out.append("_s2");
      i += square;
      continue;
    }
    if ((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')) {
      out.push_back(c);
    } else if (!out.empty() && out.back() != '_') {
      out.push_back('_');
    }
    ++i;
  }
  while (!out.empty() && out.back() == '_') out.pop_back();
  return out;
}

}  // namespace cdmg2csv::volumes
