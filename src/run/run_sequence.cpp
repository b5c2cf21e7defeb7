#include "run/run_sequence.h"

#include <algorithm>
#include <cstring>

#include "input/read_component.h"
#include "input/read_text_field.h"
#include "input/record_fields.h"
#include "io/console_line.h"
#include "io/open_file.h"
#include "io/system.h"
#include "output/write_table.h"

namespace cdmg2csv {
namespace {

sample_array x, y, z;

char stdin_buffer[record_reader::storage_size];
record_reader standard_input;

// Shows the prompt, then reads the answer; a blank answer selects the
// component's conventional name.
text_field read_component_name(const char* prompt, int component) {
  console_line({prompt});
  text_field name = read_text_field(standard_input);
  if (trimmed_name(name).empty()) {
    const char* conventional = conventional_names[component];
    std::copy_n(conventional, std::strlen(conventional), name.begin());
  }
  return name;
}

}  // namespace

int run_sequence() {
  // A full record fills the store, and every run uses the file buffer and
  // the decoder's tables: their pages at once, not a fault at a time.
  for (sample_array* samples : {&x, &y, &z}) sys::prepare_memory(*samples, sizeof *samples);
  sys::prepare_memory(unit11_buffer, sizeof unit11_buffer);
  prepare_record_fields();
  reader_open(standard_input, sys::stdin_fd, unit_stdin, stdin_buffer);

  console_line({"Program for Reading CDMG-TYpe Strong Motion Data"});
  console_line({});
  const text_field infile1 = read_component_name("Enter 1st File Name of 3 Components", 0);
  const text_field infile2 = read_component_name("Enter 2nd File Name of 3 Components", 1);
  const text_field infile3 = read_component_name("Enter 3rd File Name of 3 Components", 2);

  console_line({" assumed dt =", dt});
  int nt = read_component(infile1, x);
  nt = read_component(infile2, y);
  nt = read_component(infile3, z);

  console_line({});
  console_line({"Enter Output Acceleration File Name (CSV format)"});
  const text_field output_name = read_text_field(standard_input);
  write_table(output_name, nt, dt, x, y, z);
  return exit_normal;
}

}  // namespace cdmg2csv
