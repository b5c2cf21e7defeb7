/*
 * Judges the files of the run's paths one at a time: volume_search takes each given path in order
 * and either returns it as a file or opens a tree_walk over a folder, whose entries next_in_folder
 * turns into found_file records until the walk runs dry and is dropped. A regular file is judged
 * first by a zip name, then by a data ending, and only then by up to 512 first bytes read from a
 * file opened without waiting. A run's own outputs and the catalog with its temporary are skipped
 * without a word; everything else is reported. A given file that is no volume fails, where one
 * found in a folder is only passed over.
 */
#include "volumes/find_volumes.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "formats/volume_error.h"
#include "formats/volume_text.h"
#include "io/system.h"
#include "volumes/output_paths.h"
#include "volumes/read_volume.h"
#include "volumes/volume_outputs.h"
#include "zip/nested_archive.h"

namespace cdmg2csv::volumes {
namespace {

// Enough of a file for its first line.
constexpr std::size_t first_line_reach = 512;

// The text a report gives for a kind; other, like any value the switch does not name, falls
// through to the device-or-socket text below it.
std::string_view kind_text(sys::file_kind kind) {
  switch (kind) {
    case sys::file_kind::directory: return "a folder";
    case sys::file_kind::fifo: return "a FIFO";
    case sys::file_kind::link: return "a link";
    case sys::file_kind::regular: return "a file";
    case sys::file_kind::other: break;
  }
  return "a device or socket";
}

// The first bytes of a file, without waiting for it: -errno where it
// cannot be read.
int first_bytes(const std::string& path, std::string& head) {
  const int fd = sys::open(path, sys::open_mode::read_now);
  if (fd < 0) return fd;
  head.assign(first_line_reach, '\0');
  std::size_t have = 0;
  long n = 0;
  // The loop stops at 512 bytes, at the end of the file or at a failing read; a short file keeps
  // just what it has, and n holds the last read's result, so only a negative read comes back as
  // -errno.
  while (have < head.size() && (n = sys::read(fd, head.data() + have, head.size() - have)) > 0)
    have += static_cast<std::size_t>(n);
  (void)sys::close(fd);
  head.resize(have);
  return n < 0 ? static_cast<int>(n) : 0;
}

// What a regular file is to the run, by its name and its first bytes.
found_file judged(const std::string& path, bool given) {
  found_file f;
  f.path = path;
  // An archive is known by its name alone and a data ending makes a volume with nothing read, so
  // only other files cost an open.
  if (zip::is_zip_name(path)) {
    f.what = found_file::kind::archive;
    return f;
  }
  if (has_data_ending(path)) return f;
  std::string head;
  if (const int e = first_bytes(path, head); e < 0) {
    f.what = found_file::kind::failed;
    f.reason = join({"cannot read: ", std::strerror(-e)});
    return f;
  }
  if (is_volume(head)) return f;
  // Given by name, a file that is no volume is a failure; found in a folder, the same file is only
  // passed over.
  f.what = given ? found_file::kind::failed : found_file::kind::passed_over;
  f.reason = describe_error(name_of(path), not_a_volume_error(head));
  return f;
}

// A file that is not regular: a FIFO, a device, a socket.
found_file not_regular(const std::string& path, sys::file_kind kind, bool given) {
  found_file f;
  f.path = path;
  f.what = given ? found_file::kind::failed : found_file::kind::passed_over;
  f.reason = join({"not a regular file: ", kind_text(kind)});
  return f;
}

// Any dot-name with the partial suffix counts, the ".NAME.partial" form that partial_path makes,
// whether or not its volume is still there.
bool is_temporary(std::string_view name) {
  return name.starts_with('.') && name.ends_with(partial_suffix);
}

// Whether a table or sidecar named after `stem` is a run's: `stem` is named
// as a volume is, or is a file beside it.
bool names_a_volume(const std::string& stem) {
  // A stem with a data ending counts without a look-up; otherwise the name must be a regular file
  // as look_up sees it.
  if (has_data_ending(stem)) return true;
  sys::file_info info;
  return sys::look_up(stem, info) == 0 && info.kind == sys::file_kind::regular;
}

}  // namespace

bool is_run_output(const std::string& path) {
  const std::string_view name = name_of(path);
  if (is_temporary(name)) return true;
  if (name.ends_with(sidecar_suffix))
    return names_a_volume(path.substr(0, path.size() - sidecar_suffix.size()));
  if (!name.ends_with(table_suffix)) return false;
  const std::string_view numbered = name.substr(0, name.size() - table_suffix.size());
  // For "run.dat.chan12.csv", numbered is "run.dat.chan12", the last infix leaves number "12" and
  // the stem checked is the folder plus "run.dat"; "x.chan.csv" and "x.chan1a.csv" are no outputs.
  const std::size_t infix = numbered.rfind(channel_infix);
  if (infix == std::string_view::npos || infix + channel_infix.size() == numbered.size())
    return false;
  const std::string_view number = numbered.substr(infix + channel_infix.size());
  if (!std::all_of(number.begin(), number.end(), [](char c) { return c >= '0' && c <= '9'; }))
    return false;
  // path.size() - name.size() is where the name starts, so the stem keeps the folder and the name
  // up to the infix.
  return names_a_volume(path.substr(0, path.size() - name.size() + infix));
}

std::string why_not_a_volume(const std::string& path) {
  std::string head;
  if (const int e = first_bytes(path, head); e < 0)
    return join({name_of(path), ": cannot read: ", std::strerror(-e)});
  return is_volume(head) ? std::string() : describe_error(name_of(path), not_a_volume_error(head));
}

volume_search::volume_search(std::vector<std::string> paths, const std::string& catalog)
    : paths_(std::move(paths)) {
  if (catalog.empty()) return;
  // A catalog that cannot be looked up is left with no identity; its temporary is still skipped by
  // name.
  if (sys::look_up(catalog, catalog_) != 0) catalog_ = {};
  catalog_partial_ = std::string(name_of(catalog)) + std::string(partial_suffix);
}

bool volume_search::next_in_folder(found_file& found) {
  for (workers::walk_entry r; walk_->next(r);) {
    const std::string path =
        with_native_separators(r.record.empty() ? r.folder : join({r.folder, "/", r.record}));
    if (!r.problem.empty()) {
      found = {found_file::kind::failed, path, r.problem};
      return true;
    }
    if (!r.passed_over.empty()) {
      found = {found_file::kind::passed_over, path, r.passed_over};
      return true;
    }
    // A run's outputs and the catalog's temporary are skipped by name; the catalog itself is
    // skipped by identity, so another path to it is skipped too.
    if (is_run_output(path) || (!catalog_partial_.empty() && name_of(path) == catalog_partial_))
      continue;
    sys::file_info info;
    const int e = sys::look_up(path, info);
    if (e == 0 && sys::same_file(info, catalog_)) continue;
    sys::file_info here;
    // A missing target whose name is itself a link is a dangling link, passed over; any other
    // failed look-up is a failure.
    if (e == -ENOENT && sys::look_up_here(path, here) == 0 && here.kind == sys::file_kind::link) {
      found = {found_file::kind::passed_over, path, "a link to nothing"};
    } else if (e < 0) {
      found = {found_file::kind::failed, path, join({"cannot look up: ", std::strerror(-e)})};
    } else if (info.kind != sys::file_kind::regular) {
      found = not_regular(path, info.kind, false);
    } else {
      found = judged(path, false);
    }
    return true;
  }
  // Dropping the walk sends next on to the following path.
  walk_.reset();
  return false;
}

bool volume_search::next(found_file& found) {
  for (;;) {
    // A walk in progress is drained before the next path is taken.
    if (walk_ && next_in_folder(found)) return true;
    if (at_ == paths_.size()) return false;
    const std::string path = with_native_separators(paths_[at_++]);
    sys::file_info info;
    if (const int e = sys::look_up(path, info); e < 0) {
      found = {found_file::kind::failed, path, join({"cannot look up: ", std::strerror(-e)})};
      return true;
    }
    if (info.kind == sys::file_kind::directory) {
      // Every file is looked at: the ending that selects is none.
      walk_ = std::make_unique<workers::tree_walk>(path, std::string(),
                                                   workers::tree_walk::default_window, true);
      continue;
    }
    found = info.kind == sys::file_kind::regular ? judged(path, true)
                                                 : not_regular(path, info.kind, true);
    return true;
  }
}

}  // namespace cdmg2csv::volumes
