/*
 * Hands run_volumes the program's name and its arguments, as views into words, which outlives the
 * call.
 */
#include <string>
#include <string_view>
#include <vector>

#include "io/system.h"
#include "volumes/run_volumes.h"

int main(int argc, char** argv) {
  cdmg2csv::sys::open_standard_streams();
  const std::vector<std::string> words = cdmg2csv::sys::command_line(argc, argv);
  return cdmg2csv::volumes::run_volumes(
      words[0], std::vector<std::string_view>(words.begin() + 1, words.end()));
}
