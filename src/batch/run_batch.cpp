#include "batch/run_batch.h"

#include <charconv>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <system_error>
#include <thread>

#include "batch/arguments.h"
#include "batch/catalog.h"
#include "batch/record_checks.h"
#include "batch/report.h"
#include "batch/serve_records.h"
#include "batch/worker_protocol.h"
#include "constants.h"
#include "io/process.h"
#include "io/system.h"
#include "workers/archive_run.h"
#include "workers/catalog_file.h"
#include "workers/stop_signals.h"
#include "workers/tree_walk.h"
#include "workers/utf8_path.h"

namespace cdmg2csv::batch {
namespace {

namespace fs = std::filesystem;

// What the first walk learns: how many records, and whether any has all
// three components.
struct survey {
  long long records = 0;
  bool complete = false;
};

// Stops at the first complete record unless the count is wanted.
survey survey_records(const batch_options& o, bool count_all) {
  survey s;
  workers::tree_walk walk(o.folder, o.endings[0]);
  for (workers::walk_entry r; workers::stop_signal == 0 && walk.next(r);) {
    ++s.records;
    if (!s.complete && r.problem.empty())
      s.complete = component_present(r.place / workers::path_from_utf8(r.record + o.endings[1])) &&
                   component_present(r.place / workers::path_from_utf8(r.record + o.endings[2]));
    if (s.complete && !count_all) break;
  }
  return s;
}

// The rows a catalog row lists, where they are a table's: from 0 to the
// store's size.
bool listed_rows(const catalog_row& row, int& rows) {
  const char* end = row.rows.data() + row.rows.size();
  const auto [ptr, ec] = std::from_chars(row.rows.data(), end, rows);
  return ec == std::errc{} && ptr == end && rows >= 0 && rows <= store_size;
}

long long modified(const fs::path& p, bool& ok) {
  std::error_code ec;
  const auto t = fs::last_write_time(p, ec);
  ok = ok && !ec;
  return static_cast<long long>(t.time_since_epoch().count());
}

// Whether a record the old catalog lists as converted can be kept: its table
// still has the rows listed and is newer than its three components.
bool still_current(const workers::walk_entry& r, const std::string (&names)[names_per_run],
                   const catalog_row& old) {
  int rows = 0;
  if (old.status != status_text(catalog_status::ok) || !listed_rows(old, rows)) return false;
  std::error_code ec;
  const auto size = fs::file_size(r.place / workers::path_from_utf8(names[3]), ec);
  if (ec || size != static_cast<std::uintmax_t>(rows) * row_length) return false;
  bool ok = true;
  const long long table = modified(r.place / workers::path_from_utf8(names[3]), ok);
  for (int c = 0; c < components; ++c)
    if (modified(r.place / workers::path_from_utf8(names[c]), ok) >= table) return false;
  return ok;
}

// The old catalog, read alongside the walk: both are in the order of the
// records' paths.
class old_catalog {
 public:
  old_catalog(const std::string& file, const std::string& ending)
      : file_(file.empty() ? nullptr : workers::open_old_catalog(file)),
        reader_(file_ != nullptr
                    ? std::optional<catalog_reader>(std::in_place, file_, catalog_columns())
                    : std::nullopt),
        ending_(ending) {
    advance();
  }
  ~old_catalog() {
    if (file_ != nullptr) std::fclose(file_);
  }
  old_catalog(const old_catalog&) = delete;
  old_catalog& operator=(const old_catalog&) = delete;

  // The old row of the record, if there is one.
  const catalog_row* find(const workers::walk_entry& r) {
    const std::string key = r.folder + "/" + r.record + ending_;
    while (more_ && key_of(row_) < key) advance();
    return more_ && key_of(row_) == key ? &row_ : nullptr;
  }

 private:
  std::string key_of(const catalog_row& row) const {
    return row.folder + "/" + row.record + ending_;
  }
  void advance() { more_ = reader_ && reader_->next(row_); }

  std::FILE* file_;
  std::optional<catalog_reader> reader_;
  std::string ending_;
  catalog_row row_;
  bool more_ = false;
};

// What a worker is asked of a record.
record_request request_for(const workers::walk_entry& r, const batch_options& o) {
  record_request request;
  request.folder = workers::utf8_from_path(r.place);
  for (int c = 0; c < components; ++c) request.names[c] = r.record + o.endings[c];
  request.names[3] = r.record + std::string(table_ending);
  return request;
}

// What a record comes to without a worker, if anything: a place the walk
// could not read, a record refused for its names or its files, or one kept
// by --resume.
std::optional<record_outcome> settled_without_worker(const workers::walk_entry& r,
                                                     const record_request& request,
                                                     const batch_options& o, old_catalog& old) {
  record_outcome outcome;
  if (!r.problem.empty()) {
    outcome.reason = r.problem;
    return outcome;
  }
  if (std::string why = refusal(r.place, request.names); !why.empty()) {
    outcome.reason = std::move(why);
    return outcome;
  }
  const catalog_row* row = o.resume ? old.find(r) : nullptr;
  if (row == nullptr || !still_current(r, request.names, *row)) return std::nullopt;
  outcome.what = record_outcome::kind::kept;
  listed_rows(*row, outcome.rows);
  outcome.summary = row->summary;
  return outcome;
}

// What a record that failed or was cut left of its new table: the old one,
// if any, stays.
void remove_staged_table(const workers::walk_entry& r) {
  if (r.record.empty()) return;
  std::error_code ignored;
  fs::remove(r.place / workers::path_from_utf8(r.record + std::string(table_ending) +
                                               std::string(staged_table_suffix)),
             ignored);
}

// Why the run cannot start on its folder and catalog, or empty.
std::string unusable_start(const batch_options& o) {
  std::error_code ec;
  if (!fs::is_directory(workers::path_from_utf8(o.folder), ec)) return "no folder " + o.folder;
  fs::directory_iterator readable(workers::path_from_utf8(o.folder), ec);
  if (ec) return "cannot read " + o.folder + ": " + ec.message();
  if (!o.catalog.empty()) return catalog_clash(o.catalog, o.folder, o.endings);
  return {};
}

// The record batch, as the archive run takes a program: its items are the
// records the walk finds, in path order.
class record_run {
 public:
  using item = workers::walk_entry;
  using outcome = record_outcome;

  explicit record_run(const batch_options& o) : o_(o), walk_(o.folder, o.endings[0]) {}

  std::string_view name() const { return "cdmg2csv-batch"; }
  std::string_view items() const { return "record"; }

  int prepare() {
    if (const std::string why = unusable_start(o_); !why.empty())
      return workers::misuse(name(), why);
    progress_ = sys::is_terminal(sys::stderr_fd);
    survey_ = survey_records(o_, progress_);
    if (workers::stop_signal != 0) return report_stop();
    if (survey_.records == 0)
      return workers::misuse(name(), "no file under " + o_.folder + " ends in " + o_.endings[0]);
    if (!survey_.complete)
      return workers::misuse(name(), "no record under " + o_.folder + " has files ending in " +
                                         o_.endings[1] + " and " + o_.endings[2] +
                                         "; check the endings");
    // Read while the walk goes, closed before the new catalog takes its place.
    old_ = std::make_unique<old_catalog>(o_.resume ? o_.catalog : std::string(), o_.endings[0]);
    return -1;
  }

  std::string catalog_header() const { return batch::catalog_header(); }

  void begin(workers::catalog_file* catalog) {
    shown_.emplace(progress_ ? survey_.records : -1, catalog);
  }

  bool next(item& r) { return walk_.next(r); }

  std::optional<outcome> settled(const item& r) {
    return settled_without_worker(r, request_for(r, o_), o_, *old_);
  }

  std::string request(const item& r) { return encode_request(request_for(r, o_)); }

  // What a record cut by its worker's end left of its new table: the old
  // one, if any, stays.
  void clean_up(const item& r, const workers::worker_answer&) { remove_staged_table(r); }

  outcome outcome_of(const item&, const workers::worker_answer& a) { return batch::outcome_of(a); }

  void deliver(const item& r, const outcome& done) {
    outcome o = done;
    if (o.what == record_outcome::kind::failed && r.problem.empty()) {
      o.reason = reason_with_hint(r, o.reason);
      if (o.summary.station.empty())
        o.summary.station = station_of(
            workers::utf8_from_path(r.place / workers::path_from_utf8(r.record + o_.endings[0])));
    }
    shown_->record(r, o);
  }

  int finish(bool stopped) {
    old_.reset();
    return shown_->finish(stopped);
  }

 private:
  const batch_options& o_;
  workers::tree_walk walk_;
  bool progress_ = false;
  survey survey_;
  std::unique_ptr<old_catalog> old_;
  std::optional<report> shown_;
};

}  // namespace

int run_batch(std::string_view program, const std::vector<std::string_view>& arguments) {
  const parsed_arguments p = parse_arguments(arguments);
  if (const int status = workers::answer_request(p, "cdmg2csv-batch", usage_text(), serve_records);
      status >= 0)
    return status;
  record_run run(p.options);
  return workers::run_archive(run, p.options, program, false);
}

}  // namespace cdmg2csv::batch
