/*
 * Keeps a fixed table of component file identities for the run, checked by a linear scan with
 * sys::same_file.
 */
#include "io/component_identities.h"

#include <algorithm>

#include "constants.h"

namespace cdmg2csv {
namespace {

sys::file_info known[components];
int known_count = 0;

}  // namespace

void remember_component(const sys::file_info& info) {
  // Identities past the table's capacity are dropped without notice.
  if (known_count < components) known[known_count++] = info;
}

bool is_component(const sys::file_info& info) {
  return std::any_of(known, known + known_count, [&](const sys::file_info& component) {
    return sys::same_file(component, info);
  });
}

void forget_components() {
  known_count = 0;
}

}  // namespace cdmg2csv
