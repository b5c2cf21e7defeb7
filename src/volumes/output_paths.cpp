/*
 * Splits paths at their last '/' or '\' into folder and name, builds a channel's table name, and
 * rewrites separators to the system's, all on strings alone.
 */
#include "volumes/output_paths.h"

#include "formats/volume_text.h"
#include "io/system.h"
#include "volumes/volume_outputs.h"

namespace cdmg2csv::volumes {

std::string table_name(const std::string& volume_name, int channel_number) {
  return join({volume_name, channel_infix, std::to_string(channel_number), table_suffix});
}

std::string with_native_separators(std::string path) {
  for (char& c : path)
    if (c == '/' || c == '\\') c = sys::path_separator;
  return path;
}

std::string_view folder_of(std::string_view path) {
  const std::size_t slash = path.find_last_of("/\\");
  // For "a/b.V2" the folder is "a/", slash kept, and name_of gives "b.V2"; with no separator the
  // folder is empty and the name is the whole path.
  return slash == std::string_view::npos ? std::string_view() : path.substr(0, slash + 1);
}

std::string_view name_of(std::string_view path) {
  return path.substr(folder_of(path).size());
}

}  // namespace cdmg2csv::volumes
