#pragma once

#include <cstddef>
#include <string_view>

#include "constants.h"

namespace cdmg2csv {

enum class direction { reading, writing };

// What the failure routine reports: the unit of the latest operation, the
// name of the file on unit 11 (the only named unit), the format label of the
// operation under way and the direction.
struct io_state {
  int unit = unit_stdout;
  char name[text_field_width] = {};  // as typed: may hold any byte, NUL too
  std::size_t name_length = 0;
  bool has_format = false;
  std::string_view format;
  direction dir = direction::writing;
};

inline constexpr std::string_view format_list_io = "list io";
inline constexpr std::string_view format_text_field = "(a80)";
inline constexpr std::string_view format_data_record = "(8E10.4)";
// Holds two bytes of value 2, exactly as the label has always read.
inline constexpr std::string_view format_table_row = "(F7.3,3(\x02,\x02,F10.3))";

extern io_state current_io;

/// Marks the start of a read or write on `unit` with the given label.
void io_begin(int unit, std::string_view format, direction dir);

/// Marks the end of a text-field read, data-record read or table row.
void io_end_formatted();

/// Marks an open on unit 11 of `name`, before the file is touched.
void io_name_file(std::string_view name);

}  // namespace cdmg2csv
