/*
 * Opens the standard streams, then runs the batch on every argument after the program's name.
 */
#include <string_view>
#include <vector>

#include "batch/run_batch.h"
#include "io/system.h"

int main(int argc, char** argv) {
  cdmg2csv::sys::open_standard_streams();
  return cdmg2csv::batch::run_batch(argv[0], std::vector<std::string_view>(argv + 1, argv + argc));
}
