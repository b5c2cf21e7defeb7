/*
 * Starts the process. Any argument means only the command line is answered, before signal handlers
 * or the exit hook exist; otherwise one conversion runs.
 */
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "io/system.h"
#include "io/unit11.h"
#include "run/command_line.h"
#include "run/run_sequence.h"
#include "run/signals.h"

int main(int argc, char** argv) {
  cdmg2csv::sys::open_standard_streams();
  if (argc > 1) {
    // Word 0 is the program's own name and is dropped before answering.
    const std::vector<std::string> words = cdmg2csv::sys::command_line(argc, argv);
    return cdmg2csv::answer_command_line(
        std::vector<std::string_view>(words.begin() + 1, words.end()));
  }
  cdmg2csv::install_signal_handlers();
  std::atexit([] { cdmg2csv::close_open_files(); });
  return cdmg2csv::run_sequence();
}
