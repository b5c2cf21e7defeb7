/*
 * Returns the first reason a member name would leave the extraction folder: empty, NUL, leading
 * separator, drive prefix, then a ".." component.
 */
#include "zip/member_path.h"

namespace cdmg2csv::zip {

namespace {

bool is_separator(char c) {
  return c == '/' || c == '\\';
}

bool is_letter(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

bool has_parent_component(std::string_view name) {
  std::size_t start = 0;
  // Runs to i == size so that the last component is compared too: "a/.." yields "a", then "..".
  for (std::size_t i = 0; i <= name.size(); ++i) {
    if (i < name.size() && !is_separator(name[i])) continue;
    if (name.substr(start, i - start) == "..") return true;
    start = i + 1;
  }
  return false;
}

}  // namespace

std::string_view path_escape(std::string_view name) {
  if (name.empty()) return "empty name";
  if (name.find('\0') != std::string_view::npos) return "NUL byte in name";
  if (is_separator(name[0])) return "absolute path";
  if (name.size() >= 2 && is_letter(name[0]) && name[1] == ':') return "drive letter";
  if (has_parent_component(name)) return "\"..\" component";
  return {};
}

}  // namespace cdmg2csv::zip
