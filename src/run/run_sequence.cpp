/*
 * Drives one conversion as a fixed dialogue: the banner, the three component names in x, y, z
 * order, the three components read into the store, then the output name and the table. All three
 * component names are taken before any component is read. start_run clears the store, the I/O
 * state and the remembered components, so one process can repeat the sequence.
 */
#include "run/run_sequence.h"

#include <algorithm>
#include <cstring>

#include "input/read_component.h"
#include "input/read_text_field.h"
#include "io/component_identities.h"
#include "io/console_line.h"
#include "io/io_state.h"
#include "io/prepare_run_memory.h"
#include "io/system.h"
#include "output/write_table.h"

namespace cdmg2csv {
namespace {

// Shows the prompt, then reads the answer; a blank answer selects the
// component's conventional name. The first answer may come after a
// byte-order mark, as a file saved by a Windows editor begins.
text_field read_component_name(record_reader& answers, const char* prompt, int component) {
  console_line({prompt});
  if (component == 0) skip_byte_order_mark(answers);
  text_field name = read_name(answers);
  // Trimmed empty means the field is all blanks. Copying the conventional name over its start
  // leaves blanks behind it, and trimming then yields exactly that name.
  if (trimmed_name(name).empty()) {
    const char* conventional = conventional_names[component];
    std::copy_n(conventional, std::strlen(conventional), name.begin());
  }
  return name;
}

}  // namespace

void start_run(component_store& store) {
  std::memset(&store, 0, sizeof store);
  current_io = io_state{};
  forget_components();
}

int run_sequence(record_reader& answers, component_store& store) {
  console_line({"Program for Reading CDMG-TYpe Strong Motion Data"});
  console_line({});
  const text_field infile1 = read_component_name(answers, "Enter 1st File Name of 3 Components", 0);
  const text_field infile2 = read_component_name(answers, "Enter 2nd File Name of 3 Components", 1);
  const text_field infile3 = read_component_name(answers, "Enter 3rd File Name of 3 Components", 2);

  console_line({" assumed dt =", dt});
  // Each read returns its component's count. All three are kept, but the table uses z's count
  // whatever x's and y's were.
  store.component_nt[0] = read_component(infile1, store.x);
  store.component_nt[1] = read_component(infile2, store.y);
  store.component_nt[2] = read_component(infile3, store.z);
  const int nt = store.component_nt[2];

  console_line({});
  console_line({"Enter Output Acceleration File Name (CSV format)"});
  const text_field output_name = read_name(answers);
  // The table's time step is the constant dt announced above.
  write_table(output_name, nt, dt, store.x, store.y, store.z);
  return nt;
}

int run_sequence() {
  // Static, so the large store and the input buffer live for the whole process rather than on the
  // stack.
  static component_store store;
  static char stdin_buffer[record_reader::storage_size];
  static record_reader standard_input;
  prepare_run_memory(&store, sizeof store);
  reader_open(standard_input, sys::stdin_fd, unit_stdin, stdin_buffer);
  run_sequence(standard_input, store);
  // Failures end the process inside run_sequence, so reaching here means success and the returned
  // nt is not needed.
  return exit_normal;
}

}  // namespace cdmg2csv
