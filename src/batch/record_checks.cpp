/*
 * Checks made before a record or the catalog is touched. refusal looks at a record's names and at
 * what lies on disk under them. catalog_clash tells whether the catalog path falls on a component
 * or a table of the run. Both return a message ready to print, or empty when nothing is wrong.
 */
#include "batch/record_checks.h"

#include <system_error>

#include "io/system.h"
#include "workers/tree_walk.h"
#include "workers/utf8_path.h"

namespace cdmg2csv::batch {
namespace {

namespace fs = std::filesystem;

// Names the kind of a file already known to be neither regular nor a folder, for the refusal
// message.
std::string kind_of(const fs::file_status& s) {
  if (fs::is_fifo(s)) return "a FIFO";
  if (fs::is_character_file(s) || fs::is_block_file(s)) return "a device";
  if (fs::is_socket(s)) return "a socket";
  return "not a regular file";
}

// Why `candidate`, a path with no link left in it, is a file of the run
// under `root`, or empty.
std::string clash_at(const fs::path& candidate, const fs::path& root,
                     const std::string (&endings)[components]) {
  // lexically_relative gives an empty path when the two cannot be related, and one starting with
  // ".." when candidate lies outside root; either way it is no file of the run.
  const fs::path inside = candidate.lexically_relative(root);
  if (inside.empty() || *inside.begin() == "..") return {};
  const std::string name = workers::utf8_from_path(candidate.filename());
  for (const std::string& e : endings)
    if (workers::holds_ending(name, e)) return "a component of the run";
  // A .csv counts as a table only if its record's x component is beside it: with x ending
  // -360.txt, a/b.csv counts when a/b-360.txt exists.
  if (workers::holds_ending(name, table_ending) &&
      component_present(
          candidate.parent_path() /
          workers::path_from_utf8(name.substr(0, name.size() - table_ending.size()) + endings[0])))
    return "the table of a record of the run";
  return {};
}

}  // namespace

bool component_present(const fs::path& p) {
  // With an error_code, a failed look-up gives false rather than throwing, and a link counts by
  // what it leads to, so a broken link is absent.
  std::error_code ec;
  return fs::exists(p, ec);
}

std::string refusal(const fs::path& place, const std::string (&names)[names_per_run]) {
  // Every name, the table's included, is checked before any look at the disk.
  for (const std::string& name : names) {
    if (name.size() > static_cast<std::size_t>(text_field_width))
      return name + ": fmt: name longer than 80 characters";
    if (name.find_first_of("\r\n") != std::string::npos) return "name holds a line end: " + name;
  }
  // The folder is checked too, as it is printed in each record's line.
  if (place.string().find_first_of("\r\n") != std::string::npos)
    return "folder's name holds a line end";
  std::error_code ec;
  for (int c = 0; c < components; ++c) {
    // status follows links, so a link to a FIFO or device is refused as well; a look-up error or a
    // missing file leaves the record to the conversion.
    const fs::file_status s = fs::status(place / workers::path_from_utf8(names[c]), ec);
    if (!ec && fs::exists(s) && !fs::is_regular_file(s) && !fs::is_directory(s))
      return names[c] + ": " + kind_of(s) + ", not a file to read";
  }
  // symlink_status sees the link itself, not its target, so even a link to a regular file is
  // refused.
  const fs::file_status table = fs::symlink_status(place / workers::path_from_utf8(names[3]), ec);
  if (fs::is_symlink(table)) return names[3] + ": a link, which the batch does not write through";
  if (!ec && fs::exists(table) && !fs::is_regular_file(table) && !fs::is_directory(table))
    return names[3] + ": " + kind_of(table) + ", not a file to write";
  return {};
}

std::string catalog_clash(const std::string& catalog, const std::string& folder,
                          const std::string (&endings)[components]) {
  std::error_code ec;
  const fs::path catalog_path = workers::path_from_utf8(catalog);
  const fs::path folder_path = workers::path_from_utf8(folder);
  // Tries the paths first as written, made absolute without resolving links. If that finds
  // nothing, it tries again through weakly_canonical, which resolves links in the existing part,
  // so a catalog reached through a link into the folder is caught too.
  std::string what = clash_at(fs::absolute(catalog_path, ec).lexically_normal(),
                              fs::absolute(folder_path, ec).lexically_normal(), endings);
  if (what.empty())
    what = clash_at(fs::weakly_canonical(catalog_path, ec), fs::weakly_canonical(folder_path, ec),
                    endings);
  return what.empty() ? what : "--catalog " + catalog + " names " + what;
}

}  // namespace cdmg2csv::batch
