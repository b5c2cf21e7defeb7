#pragma once

#include <cstddef>
#include <string_view>
#include <vector>

#include "formats/volume.h"

// Field vectors kept from one volume for the next. A process converting many
// volumes would otherwise have the system map fresh pages for every series:
// the C library hands large blocks back as soon as they are freed, and a
// page fault costs more than reading the fields. One list per thread.

namespace cdmg2csv::volumes {

/// An empty vector of at least `capacity`, one kept from an earlier volume where there is.
std::vector<std::string_view> take_field_store(std::size_t capacity);

/// Keeps one vector for later volumes; `store` is left empty.
void keep_field_store(std::vector<std::string_view>& store);

/// Time/value pairs apart: the even fields of `pairs` into `times`, the odd
/// into `values`, both from the kept stores; `pairs` is kept. Its size must
/// be even.
void split_pairs(std::vector<std::string_view>& pairs, std::vector<std::string_view>& times,
                 std::vector<std::string_view>& values);

/// Keeps the field vectors of `v`'s series (and its channels' times) for
/// later volumes; `v` is left with no channels.
void keep_field_stores(volume& v);

}  // namespace cdmg2csv::volumes
