#include <cstdlib>

#include "io/open_file.h"
#include "io/system.h"
#include "run/run_sequence.h"
#include "run/signals.h"

int main() {
  cdmg2csv::sys::open_standard_streams();
  cdmg2csv::install_signal_handlers();
  std::atexit([] { cdmg2csv::close_open_files(); });
  return cdmg2csv::run_sequence();
}
