#include "volumes/convert_archive.h"

#include <algorithm>
#include <filesystem>
#include <memory>
#include <system_error>

#include "volumes/read_volume.h"
#include "volumes/volume_text.h"
#include "zip/extract_member.h"
#include "zip/nested_archive.h"
#include "zip/read_archive_file.h"
#include "zip/zip_archive.h"

namespace cdmg2csv::volumes {
namespace {

constexpr std::string_view zip_ending = ".zip";

member_outcome refused(const std::string& shown, const std::string& why) {
  member_outcome m;
  m.shown = shown;
  m.outcome.failure = why;
  return m;
}

// Makes the folder an output goes to; false if it cannot be made.
bool make_folder(const std::string& folder) {
  if (folder.empty()) return true;
  std::error_code ec;
  std::filesystem::create_directories(
      std::filesystem::path(std::u8string(folder.begin(), folder.end())), ec);
  return !ec;
}

// The volumes of `archive`, opened at `depth`, shown under `shown` and
// written under `folder` (ending in a separator).
void convert_members(const zip::zip_archive& archive, int depth, const std::string& shown,
                     const std::string& folder, std::vector<member_outcome>& out) {
  std::vector<const zip::zip_member*> members;
  for (const zip::zip_member& m : archive.members)
    if (!m.is_folder) members.push_back(&m);
  std::sort(members.begin(), members.end(),
            [](const zip::zip_member* a, const zip::zip_member* b) { return a->name < b->name; });
  for (const zip::zip_member* m : members) {
    const std::string member_shown = shown + "/" + m->name;
    const bool nested = zip::is_zip_name(m->name);
    if (nested) {
      if (const zip::zip_refusal r = zip::check_nesting(archive, *m, depth);
          r.fault != zip::zip_fault::none) {
        out.push_back(refused(member_shown, r.message));
        continue;
      }
    }
    zip::extract_result bytes = zip::extract_member(archive, *m);
    if (!bytes.ok()) {
      out.push_back(refused(member_shown, bytes.refusal.message));
      continue;
    }
    if (nested) {
      const zip::open_result inner =
          zip::open_archive(m->name, zip::byte_span(bytes.bytes.data(), bytes.bytes.size()));
      if (!inner.ok()) {
        out.push_back(refused(member_shown, inner.refusal.message));
        continue;
      }
      const std::string inner_folder =
          folder + m->name.substr(0, m->name.size() - zip_ending.size()) + "/";
      convert_members(inner.archive, depth + 1, member_shown, inner_folder, out);
      continue;
    }
    auto text = std::make_shared<std::string>(bytes.bytes.begin(), bytes.bytes.end());
    bytes.bytes = {};
    if (!is_volume(*text)) continue;
    const std::string member_folder = folder + std::string(folder_of(m->name));
    if (!make_folder(member_folder)) {
      out.push_back(refused(member_shown, "cannot make the folder " + member_folder));
      continue;
    }
    const std::string name(name_of(m->name));
    out.push_back({member_shown, convert_volume_bytes(std::move(text), name, member_folder)});
  }
}

}  // namespace

std::string archive_folder(const std::string& path) {
  return zip::is_zip_name(path) ? path.substr(0, path.size() - zip_ending.size()) : path + ".d";
}

std::vector<member_outcome> convert_archive(const std::string& path) {
  std::vector<member_outcome> out;
  const zip::file_result file = zip::read_archive_file(path);
  if (!file.ok()) {
    out.push_back(refused(path, file.refusal.message));
    return out;
  }
  const std::string name(name_of(path));
  const zip::open_result archive =
      zip::open_archive(name, zip::byte_span(file.bytes.data(), file.bytes.size()));
  if (!archive.ok()) {
    out.push_back(refused(path, archive.refusal.message));
    return out;
  }
  convert_members(archive.archive, 1, path, archive_folder(path) + "/", out);
  return out;
}

}  // namespace cdmg2csv::volumes
