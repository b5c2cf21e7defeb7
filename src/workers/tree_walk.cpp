#include "workers/tree_walk.h"

#include <algorithm>
#include <cerrno>
#include <system_error>

#include "io/system.h"
#include "text_case.h"
#include "workers/utf8_path.h"

namespace cdmg2csv::workers {
namespace {

namespace fs = std::filesystem;

// The folder as the user gave it, without trailing separators, which
// `find` would not show twice either.
std::string shown_folder(std::string folder) {
  while (folder.size() > 1 && (folder.back() == '/' || folder.back() == '\\')) folder.pop_back();
  return folder;
}

}  // namespace

bool holds_ending(std::string_view name, std::string_view ending) {
  return name.size() > ending.size() &&
         (sys::names_ignore_case() ? ends_with_but_case(name, ending) : name.ends_with(ending));
}

tree_walk::tree_walk(const std::string& folder, const std::string& ending, std::size_t window,
                     bool folder_links_told)
    : ending_(ending),
      window_(std::max<std::size_t>(window, 1)),
      folder_links_told_(folder_links_told) {
  std::error_code ec;
  level root;
  root.place = fs::absolute(path_from_utf8(folder), ec);
  root.shown = shown_folder(folder);
  levels_.push_back(std::move(root));
}

// What an entry is to the walk; false if it does not matter.
bool tree_walk::classify(const fs::directory_entry& e, const std::string& name, entry& out,
                         level& l) const {
  std::error_code ec;
  const fs::file_status status = e.symlink_status(ec);
  if (ec) {
    // A folder that can be listed but not searched: nothing in it can be
    // looked up, which is said once, of the folder.
    if (ec == std::errc::permission_denied) {
      if (l.problem.empty()) l.problem = "cannot search: " + ec.message();
      return false;
    }
    out = {name, entry_kind::problem, "cannot look up: " + ec.message()};
    return true;
  }
  if (fs::is_directory(status)) {
    out = {name + "/", entry_kind::folder, {}};
    return true;
  }
  if (!holds_ending(name, ending_)) return false;
  // A link that leads to a folder is not followed; one to a file is the
  // record's component, as is anything else so named, which the batch
  // refuses if it cannot be read as a file.
  if (fs::is_symlink(status) && fs::is_directory(fs::status(e.path(), ec))) {
    if (!folder_links_told_) return false;
    out = {name, entry_kind::folder_link, {}};
    return true;
  }
  out = {name, entry_kind::record, {}};
  return true;
}

bool tree_walk::refill(level& l) {
  l.window.clear();
  l.at = 0;
  std::error_code ec;
  fs::directory_iterator it(l.place, ec);
  if (ec) {
    l.problem = "cannot read: " + ec.message();
    l.last_window = true;
    return false;
  }
  // The `window_` smallest keys above `after`, kept as a heap with the
  // largest on top.
  const auto by_key = [](const entry& a, const entry& b) { return a.key < b.key; };
  bool more = false;
  for (const fs::directory_iterator end; it != end; it.increment(ec)) {
    if (ec) {
      // What the folder holds beyond here cannot be known: said, not passed
      // over in silence.
      if (l.problem.empty()) l.problem = "cannot read: " + ec.message();
      break;
    }
    std::string name;
    try {
      name = utf8_from_path(it->path().filename());
    } catch (const std::exception&) {
      if (l.problem.empty()) l.problem = "cannot read: a name this system cannot show";
      continue;
    }
    entry e;
    if (!classify(*it, name, e, l) || e.key <= l.after) continue;  // handed out before
    if (l.window.size() == window_) {
      if (!(e.key < l.window.front().key)) {
        more = true;
        continue;
      }
      std::pop_heap(l.window.begin(), l.window.end(), by_key);
      l.window.back() = std::move(e);
      more = true;
    } else {
      l.window.push_back(std::move(e));
    }
    std::push_heap(l.window.begin(), l.window.end(), by_key);
  }
  std::sort_heap(l.window.begin(), l.window.end(), by_key);
  // A folder that failed partway is read no further: what was read goes
  // out, then the problem.
  l.last_window = !more || !l.problem.empty();
  return !l.window.empty();
}

bool tree_walk::next(walk_entry& found) {
  while (!levels_.empty()) {
    level& l = levels_.back();
    if (l.at == l.window.size() && (l.last_window || !refill(l))) {
      found = {};
      found.folder = l.shown;
      found.place = l.place;
      found.problem = std::move(l.problem);
      levels_.pop_back();
      if (found.problem.empty()) continue;
      return true;
    }
    const entry e = l.window[l.at++];
    l.after = e.key;
    if (e.kind == entry_kind::folder) {
      level below;
      const std::string name = e.key.substr(0, e.key.size() - 1);
      below.place = l.place / path_from_utf8(name);
      below.shown = (l.shown == "/" ? "" : l.shown) + "/" + name;
      levels_.push_back(std::move(below));
      continue;
    }
    found.folder = l.shown;
    found.place = l.place;
    found.problem = e.problem;
    found.passed_over =
        e.kind == entry_kind::folder_link ? "a link to a folder, not followed" : std::string();
    found.record =
        e.kind == entry_kind::record ? e.key.substr(0, e.key.size() - ending_.size()) : e.key;
    return true;
  }
  return false;
}

}  // namespace cdmg2csv::workers
