#include "formats/field_stores.h"

#include <utility>

namespace cdmg2csv::volumes {
namespace {

thread_local std::vector<std::vector<std::string_view>> kept;

// More than a volume's series ever need at once: a reader that keeps more
// than it takes must not make the list grow with the volumes converted.
constexpr std::size_t most_kept = 64;

}  // namespace

void keep_field_store(std::vector<std::string_view>& store) {
  if (store.capacity() == 0 || kept.size() >= most_kept) return;
  store.clear();
  kept.push_back(std::move(store));
}

std::vector<std::string_view> take_field_store(std::size_t capacity) {
  std::vector<std::string_view> store;
  if (!kept.empty()) {
    store = std::move(kept.back());
    kept.pop_back();
  }
  store.reserve(capacity);
  return store;
}

void split_pairs(std::vector<std::string_view>& pairs, std::vector<std::string_view>& times,
                 std::vector<std::string_view>& values) {
  times = take_field_store(pairs.size() / 2);
  values = take_field_store(pairs.size() / 2);
  for (std::size_t k = 0; k + 1 < pairs.size(); k += 2) {
    times.push_back(pairs[k]);
    values.push_back(pairs[k + 1]);
  }
  keep_field_store(pairs);
}

void keep_field_stores(volume& v) {
  for (channel& c : v.channels) {
    keep_field_store(c.times);
    for (data_series& s : c.series) keep_field_store(s.fields);
  }
  v.channels.clear();
}

}  // namespace cdmg2csv::volumes
