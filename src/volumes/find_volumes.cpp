#include "volumes/find_volumes.h"

#include "io/system.h"
#include "volumes/read_volume.h"
#include "zip/nested_archive.h"

namespace cdmg2csv::volumes {
namespace {

// Enough of a file for its first line.
constexpr std::size_t first_line_reach = 512;

// A zip archive: a regular file so named.
bool is_archive(const std::string& path) {
  sys::file_info info;
  return zip::is_zip_name(path) && sys::look_up(path, info) == 0 &&
         info.kind == sys::file_kind::regular;
}

}  // namespace

bool holds_volume(const std::string& path) {
  sys::file_info info;
  if (sys::look_up(path, info) != 0 || info.kind != sys::file_kind::regular) return false;
  // A look at a file that is not ours to wait for: never held up by it.
  const int fd = sys::open(path, sys::open_mode::read_now);
  if (fd < 0) return false;
  char head[first_line_reach];
  std::size_t have = 0;
  for (long n; have < sizeof head && (n = sys::read(fd, head + have, sizeof head - have)) > 0;)
    have += static_cast<std::size_t>(n);
  (void)sys::close(fd);
  return is_volume(std::string_view(head, have));
}

volume_search::volume_search(std::vector<std::string> paths) : paths_(std::move(paths)) {}

bool volume_search::next_in_folder(found_volume& found) {
  for (batch::found_record r; walk_->next(r);) {
    found = {};
    found.path = r.record.empty() ? r.folder : r.folder + "/" + r.record;
    found.problem = r.problem;
    found.archive = found.problem.empty() && is_archive(found.path);
    if (!found.problem.empty() || found.archive || holds_volume(found.path)) return true;
  }
  walk_.reset();
  return false;
}

bool volume_search::next(found_volume& found) {
  for (;;) {
    if (walk_ && next_in_folder(found)) return true;
    if (at_ == paths_.size()) return false;
    const std::string& path = paths_[at_++];
    sys::file_info info;
    if (sys::look_up(path, info) == 0 && info.kind == sys::file_kind::directory) {
      // Every file is looked at: the ending that selects is none.
      walk_ = std::make_unique<batch::record_walk>(path, std::string());
      continue;
    }
    found = {};
    found.path = path;
    found.archive = is_archive(path);
    if (!found.archive && !holds_volume(path))
      found.problem = "not a volume: its first line starts none";
    return true;
  }
}

}  // namespace cdmg2csv::volumes
