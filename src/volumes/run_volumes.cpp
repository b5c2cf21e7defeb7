#include "volumes/run_volumes.h"

#include <algorithm>
#include <filesystem>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <system_error>
#include <thread>

#include "constants.h"
#include "formats/volume_text.h"
#include "io/process.h"
#include "io/system.h"
#include "volumes/channel_table.h"
#include "volumes/convert_archive.h"
#include "volumes/find_volumes.h"
#include "volumes/output_claims.h"
#include "volumes/output_file.h"
#include "volumes/output_paths.h"
#include "volumes/read_volume.h"
#include "volumes/serve_volumes.h"
#include "volumes/volume_catalog.h"
#include "volumes/volume_outputs.h"
#include "volumes/volume_protocol.h"
#include "volumes/volume_report.h"
#include "volumes/volumes_arguments.h"
#include "workers/archive_run.h"
#include "workers/catalog_file.h"
#include "workers/stop_signals.h"
#include "workers/utf8_path.h"
#include "zip/nested_archive.h"

namespace cdmg2csv::volumes {
namespace {

namespace fs = std::filesystem;
using workers::path_from_utf8;
using workers::utf8_from_path;

using old_rows = std::map<std::string, std::vector<volume_row>>;

// A path with its folders' links and dots resolved, as claims compare it:
// two names of one place give one key. The name itself is kept: a link to
// a volume is an input of its own, whose outputs go beside the link.
std::string place_key(const std::string& path) {
  const fs::path named = path_from_utf8(path);
  std::error_code ec;
  const fs::path folder =
      fs::weakly_canonical(named.has_parent_path() ? named.parent_path() : fs::path("."), ec);
  return comparison_key(ec ? path : utf8_from_path(folder / named.filename()));
}

// Where the outputs of what was found go: a volume's are named after its
// path, an archive's go under its folder.
output_claim claim_of(const found_file& f, std::size_t index) {
  if (f.what == found_file::kind::archive)
    return {place_key(archive_folder(f.path)) + "/", true, index};
  return {place_key(f.path), false, index};
}

// The files of the PATHs, each place once (a folder named inside another
// named too gives its files once), and the inputs whose outputs would be
// the same refused, all of them, before any is converted.
std::vector<found_file> find_files(const volumes_options& o) {
  std::vector<found_file> files;
  std::set<std::string> seen;
  volume_search search(o.paths, o.catalog);
  for (found_file f; workers::stop_signal == 0 && search.next(f);) {
    if (!seen.insert(place_key(f.path)).second) continue;
    files.push_back(std::move(f));
  }
  std::vector<output_claim> claims;
  for (std::size_t k = 0; k < files.size(); ++k) {
    const found_file& f = files[k];
    if (f.what == found_file::kind::volume || f.what == found_file::kind::archive)
      claims.push_back(claim_of(f, k));
  }
  for (const auto& [a, b] : clashes(std::move(claims))) {
    for (const auto& [one, other] : {std::pair{a, b}, std::pair{b, a}}) {
      found_file& f = files[one];
      if (f.what == found_file::kind::failed) continue;
      f.what = found_file::kind::failed;
      f.reason = join({"its outputs would be written where those of ", files[other].path,
                       " go: neither is converted"});
    }
  }
  return files;
}

// Why the catalog would replace an input, or empty: a file named or
// begun as a volume, or an archive, by its name or through a link.
std::string catalog_input_clash(const std::string& catalog) {
  sys::file_info info;
  if (sys::look_up(catalog, info) != 0 || info.kind != sys::file_kind::regular) return {};
  const std::string named = join({"--catalog ", catalog, " names "});
  if (zip::is_zip_name(catalog)) return named + "an archive";
  if (has_data_ending(catalog) || why_not_a_volume(catalog).empty()) return named + "a volume";
  return {};
}

// Why the catalog would replace a file of the run, or empty: an input, an
// output beside a volume, or anything in an archive's folder, by its name
// or through a link.
std::string catalog_clash(const std::string& catalog, const std::vector<found_file>& files) {
  if (std::string why = catalog_input_clash(catalog); !why.empty()) return why;
  const std::string key = place_key(catalog);
  const std::string named = join({"--catalog ", catalog, " names "});
  for (const found_file& f : files) {
    if (f.what == found_file::kind::archive) {
      if (key == place_key(f.path)) return named + "an archive of the run";
      if (key.starts_with(place_key(archive_folder(f.path)) + "/"))
        return join({named, "a file where the volumes of ", f.path, " go"});
    } else if (f.what == found_file::kind::volume) {
      const std::string stem = place_key(f.path);
      if (key == stem) return named + "a volume";
      if (key == stem + comparison_key(sidecar_suffix)) return named + "a sidecar of the run";
      if (key.starts_with(stem + comparison_key(channel_infix)) &&
          key.ends_with(comparison_key(table_suffix)))
        return named + "a table of the run";
    }
  }
  return {};
}

// The numbers of the tables the old catalog lists for a volume, where it
// lists every channel as converted; none otherwise.
std::vector<int> listed_tables(const std::vector<volume_row>& rows) {
  std::vector<int> tables;
  for (const volume_row& row : rows) {
    if (row.status != "ok" || row.channel.channel == 0) return {};
    tables.push_back(table_number(row.channel));
  }
  return tables;
}

// The volumes of an archive the old catalog lists as converted, for its
// worker to keep where their outputs are still current: only the worker
// knows where a member's outputs go.
std::vector<listed_volume> listed_members(const std::string& archive, const old_rows& old) {
  std::vector<listed_volume> listed;
  const std::string prefix = archive + sys::path_separator;
  for (auto it = old.lower_bound(prefix); it != old.end() && it->first.starts_with(prefix); ++it) {
    std::vector<int> tables = listed_tables(it->second);
    if (!tables.empty()) listed.push_back({it->first, std::move(tables)});
  }
  return listed;
}

// What a file comes to without a worker, if anything.
std::optional<std::vector<shown_result>> settled_without_worker(const found_file& f,
                                                                const old_rows& old) {
  shown_result s{f.path, {}};
  switch (f.what) {
    case found_file::kind::failed: s.result.reason = f.reason; break;
    case found_file::kind::passed_over:
      s.result.what = volume_result::kind::passed_over;
      s.result.reason = f.reason;
      break;
    case found_file::kind::archive: return std::nullopt;
    case found_file::kind::volume: {
      const auto listed = old.find(f.path);
      if (listed == old.end() || !outputs_current(f.path, f.path, listed_tables(listed->second)))
        return std::nullopt;
      s.result.what = volume_result::kind::kept;
      for (const volume_row& row : listed->second) s.result.channels.push_back(row.channel);
      break;
    }
  }
  return std::vector<shown_result>{s};
}

// What a worker that ended inside a volume left under temporary names:
// ".NAME.chanN.csv.partial" and ".NAME.json.partial" beside its stem.
// Nothing else is touched.
void remove_temporaries(const std::string& stem) {
  const std::string folder(folder_of(stem));
  const std::string table_start = join({".", name_of(stem), channel_infix});
  const std::string table_end = join({table_suffix, partial_suffix});
  const std::string sidecar = join({".", name_of(stem), sidecar_suffix, partial_suffix});
  std::error_code ec;
  for (fs::directory_iterator it(path_from_utf8(folder.empty() ? "." : folder), ec), end;
       !ec && it != end; it.increment(ec)) {
    const std::string name = utf8_from_path(it->path().filename());
    const bool table = name.starts_with(table_start) && name.ends_with(table_end) &&
                       name.size() > table_start.size() + table_end.size() &&
                       std::all_of(name.begin() + static_cast<long>(table_start.size()),
                                   name.end() - static_cast<long>(table_end.size()),
                                   [](char c) { return c >= '0' && c <= '9'; });
    if (table || name == sidecar) (void)sys::remove_file(folder + name);
  }
}

// The volumes program, as the archive run takes a program: its items are
// the files found, in path order, each coming to the results of the volumes
// it holds (an archive's many).
class volume_run {
 public:
  using item = found_file;
  using outcome = std::vector<shown_result>;

  explicit volume_run(const volumes_options& o) : o_(o) {}

  std::string_view name() const { return "cdmg2csv-volumes"; }
  std::string_view items() const { return "volume"; }

  int prepare() {
    for (const std::string& path : o_.paths) {
      sys::file_info info;
      if (sys::look_up(path, info) != 0)
        return workers::misuse(name(), join({"no file or folder ", path}));
    }
    if (const std::string why = catalog_input_clash(o_.catalog); !why.empty())
      return workers::misuse(name(), why);
    files_ = find_files(o_);
    if (!o_.catalog.empty()) {
      if (const std::string why = catalog_clash(o_.catalog, files_); !why.empty())
        return workers::misuse(name(), why);
    }
    if (o_.resume) old_ = read_volume_catalog(o_.catalog);
    return -1;
  }

  std::string catalog_header() const { return volume_catalog_header(); }

  void begin(workers::catalog_file* catalog) { shown_.emplace(catalog); }

  bool next(item& f) {
    if (next_ == files_.size()) return false;
    f = files_[next_++];
    return true;
  }

  std::optional<outcome> settled(const item& f) { return settled_without_worker(f, old_); }

  std::string request(const item& f) {
    volume_request r;
    r.archive = f.what == found_file::kind::archive;
    r.path = f.path;
    if (r.archive) r.keep = listed_members(f.path, old_);
    return request_text(r);
  }

  // A worker that ended inside a volume left its temporaries: an archive's
  // says which it began; a loose volume is the one asked for.
  void clean_up(const item& f, const workers::worker_answer& a) {
    std::string stem = unfinished_stem(a);
    if (stem.empty() && f.what == found_file::kind::volume && a.parts.empty()) stem = f.path;
    if (!stem.empty()) remove_temporaries(stem);
  }

  outcome outcome_of(const item& f, const workers::worker_answer& a) {
    outcome r = results_of(f.path, a);
    // A volume kept is as the old catalog lists it.
    for (shown_result& s : r) {
      if (s.result.what != volume_result::kind::kept) continue;
      if (const auto listed = old_.find(s.path); listed != old_.end())
        for (const volume_row& row : listed->second) s.result.channels.push_back(row.channel);
    }
    return r;
  }

  void deliver(const item&, const outcome& results) {
    for (const shown_result& s : results) {
      shown_->record(s.path, s.result);
      if (o_.resume) delivered_.insert(s.path);
    }
  }

  int finish(bool stopped) {
    if (stopped && o_.resume) carry_unreached();
    return shown_->finish(stopped, o_.paths);
  }

 private:
  const volumes_options& o_;
  std::vector<found_file> files_;
  std::size_t next_ = 0;
  old_rows old_;
  std::optional<volume_report> shown_;
  std::set<std::string> delivered_;  // with --resume: the volumes this run listed

  // The old catalog's rows of the volumes of this run's files that a stop
  // kept it from reaching, kept in the new one.
  void carry_unreached() {
    std::set<std::string> inputs;
    for (const found_file& f : files_) inputs.insert(f.path);
    for (const auto& [volume, rows] : old_) {
      if (delivered_.contains(volume)) continue;
      // The volume itself, or a member of an archive (at any depth).
      bool ours = inputs.contains(volume);
      for (std::size_t at = volume.find(sys::path_separator); !ours && at != std::string::npos;
           at = volume.find(sys::path_separator, at + 1))
        ours = inputs.contains(volume.substr(0, at));
      if (ours)
        for (const volume_row& row : rows) shown_->carry(row);
    }
  }
};

}  // namespace

int run_volumes(std::string_view program, const std::vector<std::string_view>& arguments) {
  const parsed_volumes_arguments p = parse_volumes_arguments(arguments);
  if (const int status =
          workers::answer_request(p, "cdmg2csv-volumes", volumes_usage_text(), serve_volumes);
      status >= 0)
    return status;
  volume_run run(p.options);
  return workers::run_archive(run, p.options, program, true);
}

}  // namespace cdmg2csv::volumes
