#include "end_to_end/batch_runs.h"

#include <filesystem>

namespace cdmg2csv::testing {

run_options batch(std::vector<std::string> arguments) {
  run_options o;
  o.program = CDMG2CSV_BATCH_BINARY;
  o.arguments = std::move(arguments);
  return o;
}

std::vector<std::string> endings() {
  return {"-360.txt", "-090.txt", "-UP.txt"};
}

std::vector<std::string> batch_arguments(std::vector<std::string> before,
                                         const std::string& folder) {
  before.push_back(folder);
  for (const std::string& e : endings()) before.push_back(e);
  return before;
}

void put(const std::string& root, const std::string& path, const std::string& content) {
  std::filesystem::create_directories(std::filesystem::path(root + "/" + path).parent_path());
  write_file(root + "/" + path, content);
}

std::string catalog_header_line() {
  return "folder,record,status,rows,station,peak_x,time_x,peak_y,time_y,peak_z,time_z,rate_check,"
         "reason\n";
}

}  // namespace cdmg2csv::testing
