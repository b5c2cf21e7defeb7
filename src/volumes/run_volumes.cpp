#include "volumes/run_volumes.h"

#include <filesystem>
#include <map>
#include <string>
#include <system_error>
#include <thread>

#include "batch/arguments.h"
#include "batch/batch_signals.h"
#include "batch/catalog_file.h"
#include "batch/report.h"
#include "batch/utf8_path.h"
#include "batch/worker_pool.h"
#include "constants.h"
#include "io/process.h"
#include "io/system.h"
#include "version.h"
#include "volumes/convert_archive.h"
#include "volumes/find_volumes.h"
#include "volumes/output_file.h"
#include "volumes/serve_volumes.h"
#include "volumes/volume_catalog.h"
#include "volumes/volume_constants.h"
#include "volumes/volume_protocol.h"
#include "volumes/volume_report.h"
#include "volumes/volume_text.h"
#include "volumes/volumes_arguments.h"
#include "volumes/write_table.h"

namespace cdmg2csv::volumes {
namespace {

namespace fs = std::filesystem;
using batch::path_from_utf8;
using batch::utf8_from_path;

using old_rows = std::map<std::string, std::vector<volume_row>>;

int misuse(const std::string& why) {
  sys::write_text(sys::stderr_fd, join({"cdmg2csv-volumes: ", why, "\n"}));
  return exit_misuse;
}

// The outputs of a volume: a table per channel, then the sidecar.
std::vector<std::string> outputs_of(const std::string& volume,
                                    const std::vector<volume_row>& rows) {
  std::vector<std::string> outputs;
  for (const volume_row& row : rows)
    outputs.push_back(
        join({folder_of(volume), table_name(std::string(name_of(volume)), row.channel.channel)}));
  outputs.push_back(volume + std::string(sidecar_suffix));
  return outputs;
}

// Whether --resume keeps a volume: the old catalog lists every channel of
// it as converted, and each output is there and newer than the volume.
bool still_current(const std::string& volume, const old_rows& old) {
  const auto listed = old.find(volume);
  if (listed == old.end() || listed->second.empty()) return false;
  for (const volume_row& row : listed->second)
    if (row.status != "ok" || row.channel.channel == 0) return false;
  std::error_code ec;
  const auto made = fs::last_write_time(path_from_utf8(volume), ec);
  if (ec) return false;
  for (const std::string& output : outputs_of(volume, listed->second)) {
    const auto t = fs::last_write_time(path_from_utf8(output), ec);
    if (ec || t <= made) return false;
  }
  return true;
}

// What a volume whose worker ended, or was stopped, left under temporary
// names: its outputs' ".NAME.*.partial" files, removed; for an archive,
// every temporary under its folder.
void remove_partials(const found_volume& v) {
  std::error_code ec;
  if (v.archive) {
    for (fs::recursive_directory_iterator it(path_from_utf8(archive_folder(v.path)), ec), end;
         !ec && it != end; it.increment(ec)) {
      const std::string name = utf8_from_path(it->path().filename());
      if (name.starts_with(".") && name.ends_with(".partial"))
        (void)sys::remove_file(utf8_from_path(it->path()));
    }
    return;
  }
  const std::string prefix = join({".", name_of(v.path), "."});
  const std::string folder(folder_of(v.path));
  for (fs::directory_iterator it(path_from_utf8(folder.empty() ? "." : folder), ec), end;
       !ec && it != end; it.increment(ec)) {
    const std::string name = utf8_from_path(it->path().filename());
    if (name.starts_with(prefix) && name.ends_with(".partial"))
      (void)sys::remove_file(folder + name);
  }
}

// Why the catalog would replace a file of the run, or empty: a volume, or
// a table or sidecar beside one, by its name or through a link.
std::string catalog_clash(const std::string& catalog) {
  std::error_code ec;
  for (const std::string& name :
       {catalog, utf8_from_path(fs::weakly_canonical(path_from_utf8(catalog), ec))}) {
    if (holds_volume(name)) return join({"--catalog ", catalog, " names a volume"});
    const std::string file(name_of(name));
    const std::size_t chan = file.rfind(".chan");
    if (chan != std::string::npos && file.ends_with(".csv") &&
        holds_volume(join({folder_of(name), file.substr(0, chan)})))
      return join({"--catalog ", catalog, " names a table of the run"});
    if (file.ends_with(sidecar_suffix) &&
        holds_volume(name.substr(0, name.size() - sidecar_suffix.size())))
      return join({"--catalog ", catalog, " names a sidecar of the run"});
  }
  return {};
}

int jobs_of(const volumes_options& o) {
  if (o.jobs > 0) return o.jobs;
  const int processors = static_cast<int>(std::thread::hardware_concurrency());
  return std::max(1, std::min(batch::max_jobs, processors));
}

// What a volume comes to without a worker, if anything.
// An archive is converted whole every time: --resume keeps volumes only.
std::optional<std::vector<shown_result>> settled_without_worker(const found_volume& v,
                                                                const old_rows& old) {
  shown_result s{v.path, {}};
  if (!v.problem.empty()) {
    s.result.reason = v.problem;
    return std::vector<shown_result>{s};
  }
  if (v.archive || !still_current(v.path, old)) return std::nullopt;
  s.result.what = volume_result::kind::kept;
  for (const volume_row& row : old.at(v.path)) s.result.channels.push_back(row.channel);
  return std::vector<shown_result>{s};
}

int convert_volumes(const volumes_options& o, std::string_view program) {
  batch::install_batch_signal_handlers();
  for (const std::string& path : o.paths) {
    sys::file_info info;
    if (sys::look_up(path, info) != 0) return misuse(join({"no file or folder ", path}));
  }
  if (!o.catalog.empty()) {
    if (const std::string why = catalog_clash(o.catalog); !why.empty()) return misuse(why);
  }
  const old_rows old = o.resume ? read_volume_catalog(o.catalog) : old_rows{};
  batch::catalog_file catalog;
  if (!o.catalog.empty()) {
    if (const std::string why = catalog.open(o.catalog, volume_catalog_header()); !why.empty())
      return misuse(why);
  }
  volume_report shown(o.catalog.empty() ? nullptr : &catalog);
  std::string worker = sys::own_path();
  if (worker.empty()) worker = program;
  {
    using results = std::vector<shown_result>;
    const auto interpret = [](const found_volume& v, const batch::worker_answer& a) {
      // A worker that ended inside a volume left its temporaries behind.
      if (a.what != batch::worker_answer::kind::answered) remove_partials(v);
      return results_of(v.path, a);
    };
    batch::worker_pool<found_volume, results> pool(jobs_of(o), worker, "--worker", interpret,
                                                   [&shown](const found_volume&, const results& r) {
                                                     for (const shown_result& s : r)
                                                       shown.record(s.path, s.result);
                                                   });
    volume_search search(o.paths);
    for (found_volume v; batch::stop_signal == 0 && search.next(v);) {
      const std::optional<results> settled = settled_without_worker(v, old);
      if (!(settled ? pool.settle(v, *settled)
                    : pool.convert(v, volume_request(v.path, v.archive))))
        break;
    }
    pool.finish();
  }
  return shown.finish(batch::stop_signal != 0);
}

}  // namespace

int run_volumes(std::string_view program, const std::vector<std::string_view>& arguments) {
  const parsed_volumes_arguments p = parse_volumes_arguments(arguments);
  switch (p.what) {
    case volumes_request::help:
      sys::write_text(sys::stdout_fd, volumes_usage_text());
      return exit_normal;
    case volumes_request::version:
      sys::write_text(sys::stdout_fd, join({"cdmg2csv-volumes ", version, "\n"}));
      return exit_normal;
    case volumes_request::worker: return serve_volumes();
    case volumes_request::misuse: return misuse(p.error);
    case volumes_request::convert: break;
  }
  return convert_volumes(p.options, program);
}

}  // namespace cdmg2csv::volumes
