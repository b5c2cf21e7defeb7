#pragma once

#include "input/record_reader.h"
#include "types.h"

namespace cdmg2csv {

/// The component store: the three components a run reads and writes out.
struct component_store {
  sample_array x, y, z;
  int component_nt[components];  // each component's nt, as its read returned it; the run uses z's
};

/// Brings the process back to where a run starts: the store at zero, no
/// component remembered, the I/O state of a program start. A process starts
/// there; one that converts record after record calls this before each.
void start_run(component_store& store);

/// One conversion, step by step: banner and prompts, the three component
/// names read from `answers`, the components read into `store`, the output
/// name and the table. Returns nt, the table's row count where it is at
/// least 1. Every failure ends the process inside.
int run_sequence(record_reader& answers, component_store& store);

/// The program's run: the answers on standard input, the process's own
/// store. Returns the exit status of a normal end.
int run_sequence();

}  // namespace cdmg2csv
