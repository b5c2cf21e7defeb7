#include "volumes/output_claims.h"

#include <algorithm>

#include "io/system.h"
#include "text_case.h"

namespace cdmg2csv::volumes {

std::string comparison_key(std::string_view path) {
  std::string key(path);
  const bool fold = sys::names_ignore_case();
  for (char& c : key) {
    if (c == '\\') c = '/';
    if (fold) c = folded(c);
  }
  return key;
}

std::vector<std::pair<std::size_t, std::size_t>> clashes(std::vector<output_claim> claims) {
  std::sort(claims.begin(), claims.end(),
            [](const output_claim& a, const output_claim& b) { return a.key < b.key; });
  std::vector<std::pair<std::size_t, std::size_t>> found;
  // The folders claimed that the claims now reached may lie under, nearest
  // last: every key under a folder sorts after it, before any key that is
  // not under it.
  std::vector<const output_claim*> open;
  const output_claim* previous = nullptr;
  for (const output_claim& c : claims) {
    while (!open.empty() && !c.key.starts_with(open.back()->key)) open.pop_back();
    if (!open.empty() && open.back()->owner != c.owner) {
      found.emplace_back(open.back()->owner, c.owner);
    } else if (previous != nullptr && previous->key == c.key && previous->owner != c.owner) {
      found.emplace_back(previous->owner, c.owner);
    }
    if (c.folder) open.push_back(&c);
    previous = &c;
  }
  return found;
}

}  // namespace cdmg2csv::volumes
