/*
 * Records the latest operation in the global current_io that the failure report reads; io_begin
 * always sets has_format, and only io_end_formatted clears it.
 */
#include "io/io_state.h"

#include <algorithm>

namespace cdmg2csv {

io_state current_io;

void io_begin(int unit, std::string_view format, direction dir) {
  current_io.unit = unit;
  current_io.has_format = true;
  current_io.format = format;
  current_io.dir = dir;
}

void io_end_formatted() {
  current_io.has_format = false;
}

void io_name_file(std::string_view name) {
  current_io.unit = unit_file;
  // Longer names are cut to the buffer's size.
  current_io.name_length = std::min(name.size(), sizeof current_io.name);
  std::copy_n(name.data(), current_io.name_length, current_io.name);
}

}  // namespace cdmg2csv
