#include "batch/record_walk.h"

#include <algorithm>
#include <system_error>

#include "batch/utf8_path.h"
#include "io/system.h"
#include "text_case.h"

namespace cdmg2csv::batch {
namespace {

// The folder as the user gave it, without trailing separators, which
// `find` would not show twice either.
std::string shown_folder(std::string folder) {
  while (folder.size() > 1 && (folder.back() == '/' || folder.back() == '\\')) folder.pop_back();
  return folder;
}

// Whether a file's name ends in the ending: in either case where the system
// takes names so.
bool ends_in(std::string_view name, std::string_view ending) {
  return sys::names_ignore_case() ? ends_with_but_case(name, ending) : name.ends_with(ending);
}

}  // namespace

record_walk::record_walk(const std::string& folder, const std::string& ending,
                         std::function<void(const std::string&)> unreadable, std::size_t window)
    : ending_(ending),
      unreadable_(std::move(unreadable)),
      window_(std::max<std::size_t>(window, 1)) {
  std::error_code ec;
  level root;
  root.place = std::filesystem::absolute(path_from_utf8(folder), ec);
  root.shown = shown_folder(folder);
  levels_.push_back(std::move(root));
}

bool record_walk::refill(level& l) {
  l.window.clear();
  l.at = 0;
  std::error_code ec;
  std::filesystem::directory_iterator it(l.place, ec);
  if (ec) {
    if (unreadable_) unreadable_(l.shown + ": " + ec.message());
    return false;
  }
  // The `window_` smallest keys above `after`, kept as a heap with the
  // largest on top.
  const auto by_key = [](const entry& a, const entry& b) { return a.key < b.key; };
  bool more = false;
  for (const std::filesystem::directory_iterator end; it != end; it.increment(ec)) {
    if (ec) {
      // What the folder holds beyond here cannot be known: said, not passed
      // over in silence.
      if (unreadable_) unreadable_(l.shown + ": " + ec.message());
      break;
    }
    std::string name;
    try {
      name = utf8_from_path(it->path().filename());
    } catch (const std::exception&) {
      continue;  // a name this system's narrow characters cannot hold
    }
    const std::filesystem::file_status status = it->symlink_status(ec);
    if (ec) continue;
    entry e;
    if (std::filesystem::is_directory(status)) {
      e = {name + "/", true};
    } else if (std::filesystem::is_regular_file(status) && name.size() > ending_.size() &&
               ends_in(name, ending_)) {
      e = {std::move(name), false};
    } else {
      continue;
    }
    if (e.key <= l.after) continue;  // handed out before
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
  l.last_window = !more;
  return !l.window.empty();
}

bool record_walk::next(found_record& found) {
  while (!levels_.empty()) {
    level& l = levels_.back();
    if (l.at == l.window.size() && (l.last_window || !refill(l))) {
      levels_.pop_back();
      continue;
    }
    const entry e = l.window[l.at++];
    l.after = e.key;
    if (e.folder) {
      level below;
      const std::string name = e.key.substr(0, e.key.size() - 1);
      below.place = l.place / path_from_utf8(name);
      below.shown = (l.shown == "/" ? "" : l.shown) + "/" + name;
      levels_.push_back(std::move(below));
      continue;
    }
    found.folder = l.shown;
    found.record = e.key.substr(0, e.key.size() - ending_.size());
    found.place = l.place;
    return true;
  }
  return false;
}

}  // namespace cdmg2csv::batch
