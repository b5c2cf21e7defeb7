#include "volumes/convert_archive.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <memory>
#include <new>

#include "formats/volume_text.h"
#include "io/system.h"
#include "text_case.h"
#include "volumes/output_claims.h"
#include "volumes/output_file.h"
#include "volumes/output_paths.h"
#include "volumes/read_volume.h"
#include "volumes/volume_outputs.h"
#include "zip/extract_member.h"
#include "zip/inflate_budget.h"
#include "zip/nested_archive.h"
#include "zip/peek_member.h"
#include "zip/read_archive_file.h"
#include "zip/zip_archive.h"

namespace cdmg2csv::volumes {
namespace {

// Enough of a member for its first line.
constexpr std::size_t first_line_reach = 512;

// An archive being converted: how it is shown, where its volumes go
// (ending in a separator), how deep it lies.
struct level {
  const zip::zip_archive& archive;
  std::string shown;
  std::string folder;
  int depth = 1;
};

struct run {
  zip::inflate_budget& budget;  // shared by the archive file and every archive in it
  const std::string& path;      // the archive file, whose time a kept volume's outputs must pass
  const std::vector<listed_volume>& keep;
  const member_events& events;
};

// Whether an earlier run's outputs of the volume are kept: listed, and all
// there and newer than the archive.
bool kept(const run& r, const std::string& shown, const std::string& stem) {
  const auto listed = std::find_if(r.keep.begin(), r.keep.end(),
                                   [&](const listed_volume& v) { return v.shown == shown; });
  return listed != r.keep.end() && outputs_current(r.path, stem, listed->tables);
}

enum class member_kind { archive, volume, other };

// A member as this archive's conversion takes it: its path (with '/'), its
// outputs' path below the archive's folder, what it is, and why it is
// refused.
struct planned {
  const zip::zip_member* member = nullptr;
  std::string path;
  std::string out_path;
  member_kind kind = member_kind::other;
  std::string refusal;
};

volume_outcome refused(const std::string& why) {
  volume_outcome o;
  o.failure = why;
  return o;
}

// What a member is, by its name and first bytes: an archive, a volume (by
// its first line, or the ending of a layout), or another file. Only its
// first bytes are inflated to judge it.
member_kind kind_of(const zip::zip_archive& archive, const zip::zip_member& m,
                    zip::inflate_budget& budget, std::string& refusal) {
  if (zip::is_zip_name(m.path)) return member_kind::archive;
  if (has_data_ending(m.path)) return member_kind::volume;
  const zip::peek_result head = zip::peek_member(archive, m, first_line_reach, budget);
  if (!head.ok()) {
    refusal = head.refusal.message;
    return member_kind::other;
  }
  const std::string_view first(reinterpret_cast<const char*>(head.bytes.data()), head.bytes.size());
  return is_volume(first) ? member_kind::volume : member_kind::other;
}

// A member's path as its outputs take it: without "." and empty parts
// ("./a.V1" and "s//a.V1" are "a.V1" and "s/a.V1"), which name no folder.
std::string plain_path(std::string_view path) {
  std::string plain;
  while (!path.empty()) {
    const std::size_t end = path.find('/');
    const std::string_view part = path.substr(0, end);
    path = end == std::string_view::npos ? std::string_view{} : path.substr(end + 1);
    if (part.empty() || part == ".") continue;
    if (!plain.empty()) plain += '/';
    plain += part;
  }
  return plain;
}

// The one folder every member of an archive lies in when it is named as
// the archive is ("RioDell.zip" holding "RioDell/..."): its volumes go into
// the archive's folder, not a folder of the same name inside it.
std::size_t own_folder_length(const std::vector<planned>& members, std::string_view archive_name) {
  std::string_view own = name_of(archive_name);
  own.remove_suffix(zip::zip_suffix.size());
  const std::string top = std::string(own) + "/";
  for (const planned& p : members)
    if (!p.out_path.starts_with(top) || p.out_path.size() == top.size()) return 0;
  return members.empty() ? 0 : top.size();
}

// The members of `archive`, in the order of their paths, judged; those
// whose outputs would be the same refused, all of them.
std::vector<planned> plan(const level& l, zip::inflate_budget& budget) {
  std::vector<planned> members;
  for (const zip::zip_member& m : l.archive.members) {
    if (m.is_folder) continue;
    planned p;
    p.member = &m;
    p.path = m.path;
    p.out_path = plain_path(m.path);
    members.push_back(std::move(p));
  }
  std::sort(members.begin(), members.end(),
            [](const planned& a, const planned& b) { return a.path < b.path; });
  const std::size_t own = own_folder_length(members, l.archive.name);
  std::vector<output_claim> claims;
  for (std::size_t k = 0; k < members.size(); ++k) {
    planned& p = members[k];
    p.out_path.erase(0, own);
    p.kind = kind_of(l.archive, *p.member, budget, p.refusal);
    if (!p.refusal.empty() || p.kind == member_kind::other) continue;
    if (p.kind == member_kind::archive) {
      const std::string folder = p.out_path.substr(0, p.out_path.size() - zip::zip_suffix.size());
      claims.push_back({comparison_key(folder + "/"), true, k});
    } else {
      claims.push_back({comparison_key(p.out_path), false, k});
    }
  }
  for (const auto& [a, b] : clashes(std::move(claims))) {
    for (const auto& [one, other] : {std::pair{a, b}, std::pair{b, a}}) {
      if (!members[one].refusal.empty()) continue;
      members[one].refusal = join({"its outputs would be written where those of ",
                                   with_native_separators(l.shown + "/" + members[other].path),
                                   " go: neither is converted"});
    }
  }
  return members;
}

// Makes the folders from the archive's folder down to `folder` (ending in a
// separator), each a folder of its own: one that is a link, which would
// lead the outputs elsewhere, is refused. Empty, or why not.
std::string make_member_folder(const std::string& archive_folder, const std::string& folder) {
  std::string made = archive_folder;
  std::string_view below = std::string_view(folder).substr(archive_folder.size());
  for (;;) {
    sys::file_info info;
    const std::string place = made.substr(0, made.size() - 1);
    if (const int e = sys::look_up_here(place, info); e == 0) {
      if (info.kind != sys::file_kind::directory)
        return join({"cannot write into ", place, ": ",
                     info.kind == sys::file_kind::link ? "a link, which would lead out of the "
                                                         "archive's folder"
                                                       : "not a folder"});
    } else if (const int made_now = sys::make_folder(place); made_now != 0 && made_now != -EEXIST) {
      return join({"cannot make the folder ", place, ": ", std::strerror(-made_now)});
    } else if (made_now == -EEXIST) {
      continue;  // made meanwhile: looked at again
    }
    if (below.empty()) return {};
    const std::size_t end = below.find(sys::path_separator);
    made += below.substr(0, end + 1);
    below.remove_prefix(end + 1);
  }
}

void convert_members(const level& l, const std::string& archive_folder, const run& r);

void convert_nested(const level& l, const planned& p, const std::string& archive_folder,
                    const run& r, const std::string& shown) {
  const zip::zip_member& m = *p.member;
  if (const zip::zip_refusal no = zip::check_nesting(l.archive, m, l.depth);
      no.fault != zip::zip_fault::none) {
    r.events.finished(shown, refused(no.message));
    return;
  }
  zip::extract_result bytes = zip::extract_member(l.archive, m, r.budget);
  if (!bytes.ok()) {
    r.events.finished(shown, refused(bytes.refusal.message));
    return;
  }
  const zip::open_result inner =
      zip::open_archive(m.path, zip::byte_span(bytes.bytes.data(), bytes.bytes.size()));
  if (!inner.ok()) {
    r.events.finished(shown, refused(inner.refusal.message));
    return;
  }
  const std::string folder = with_native_separators(
      l.folder + p.out_path.substr(0, p.out_path.size() - zip::zip_suffix.size()) + "/");
  convert_members({inner.archive, shown, folder, l.depth + 1}, archive_folder, r);
}

void convert_volume_member(const level& l, const planned& p, const std::string& archive_folder,
                           const run& r, const std::string& shown) {
  const std::string folder = with_native_separators(l.folder + std::string(folder_of(p.out_path)));
  const std::string name(name_of(p.out_path));
  if (kept(r, shown, folder + name)) {
    r.events.kept(shown);
    return;
  }
  zip::extract_result bytes = zip::extract_member(l.archive, *p.member, r.budget);
  if (!bytes.ok()) {
    r.events.finished(shown, refused(bytes.refusal.message));
    return;
  }
  std::shared_ptr<std::string> text;
  try {
    text = std::make_shared<std::string>(bytes.bytes.begin(), bytes.bytes.end());
  } catch (const std::bad_alloc&) {
    r.events.finished(shown,
                      refused(describe_error(name, error_at(volume_error_kind::out_of_memory))));
    return;
  }
  bytes.bytes = {};
  if (const std::string why = make_member_folder(archive_folder, folder); !why.empty()) {
    r.events.finished(shown, refused(why));
    return;
  }
  r.events.started(shown, folder + name);
  r.events.finished(shown, convert_volume_bytes(std::move(text), name, folder));
}

void convert_members(const level& l, const std::string& archive_folder, const run& r) {
  for (const planned& p : plan(l, r.budget)) {
    const std::string shown = with_native_separators(l.shown + "/" + p.path);
    if (!p.refusal.empty()) {
      r.events.finished(shown, refused(p.refusal));
    } else if (p.kind == member_kind::archive) {
      convert_nested(l, p, archive_folder, r, shown);
    } else if (p.kind == member_kind::other) {
      volume_outcome passed;
      passed.passed_over = "not a volume: neither a volume's first line nor an archive";
      r.events.finished(shown, passed);
    } else {
      convert_volume_member(l, p, archive_folder, r, shown);
    }
  }
}

}  // namespace

std::string archive_folder(const std::string& path) {
  return zip::is_zip_name(path) ? path.substr(0, path.size() - zip::zip_suffix.size())
                                : path + ".d";
}

void convert_archive(const std::string& path, const std::vector<listed_volume>& keep,
                     const member_events& events) {
  const zip::file_result file = zip::read_archive_file(path);
  if (!file.ok()) {
    events.finished(path, refused(file.refusal.message));
    return;
  }
  const zip::open_result archive =
      zip::open_archive(name_of(path), zip::byte_span(file.bytes.data(), file.bytes.size()));
  if (!archive.ok()) {
    events.finished(path, refused(archive.refusal.message));
    return;
  }
  const std::string folder = with_native_separators(archive_folder(path)) + sys::path_separator;
  zip::inflate_budget budget(file.bytes.size());
  convert_members({archive.archive, path, folder, 1}, folder, {budget, path, keep, events});
}

}  // namespace cdmg2csv::volumes
