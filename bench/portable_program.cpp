// The program exactly, but on the portable kernels: what a processor
// without AVX2, or an arm64 one, runs. For the bench's instruction counts of
// the portable path only; the program itself chooses its kernels from the
// processor alone.
#include <cstdlib>

#include "io/system.h"
#include "io/unit11.h"
#include "kernels/kernels.h"
#include "run/run_sequence.h"
#include "run/signals.h"

int main() {
  cdmg2csv::use_portable_kernels(true);
  cdmg2csv::sys::open_standard_streams();
  cdmg2csv::install_signal_handlers();
  std::atexit([] { cdmg2csv::close_open_files(); });
  return cdmg2csv::run_sequence();
}
