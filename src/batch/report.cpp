/*
 * Turns each record's outcome into what the batch shows: a status line on standard output, any
 * diagnostic on standard error, a catalog row and a progress count. A report is built once with
 * the total, given one record() call per record in path order, then finish() once, which shows the
 * last count, clears the progress line, closes the catalog and picks the exit status. Reasons of
 * failed records can gain a hint naming a file whose name differs from the missing one only in
 * case.
 */
#include "batch/report.h"

#include <system_error>

#include "batch/catalog.h"
#include "constants.h"
#include "io/process.h"
#include "io/system.h"
#include "text_case.h"
#include "workers/escaped.h"
#include "workers/progress.h"
#include "workers/utf8_path.h"

namespace cdmg2csv::batch {
namespace {

// The text a failed open leaves in a reason, after the file's name and ": "; only reasons holding
// it get a case hint.
constexpr std::string_view missing_file = "open: No such file or directory";

// A problem found at a folder has no record name, so only the folder shows.
std::string shown_place(const workers::walk_entry& where) {
  return where.record.empty() ? where.folder : where.folder + "/" + where.record;
}

catalog_row row_of(const workers::walk_entry& where, const record_outcome& o) {
  catalog_row row;
  row.folder = where.folder;
  row.record = where.record;
  row.summary = o.summary;
  // A kept record is listed as ok like a converted one; only ok rows carry a row count, and only
  // failed or interrupted ones a reason.
  switch (o.what) {
    case record_outcome::kind::converted:
    case record_outcome::kind::kept:
      row.status = status_text(catalog_status::ok);
      row.rows = std::to_string(o.rows);
      break;
    case record_outcome::kind::failed:
      row.status = status_text(catalog_status::failed);
      row.reason = o.reason;
      break;
    case record_outcome::kind::interrupted:
      row.status = status_text(catalog_status::interrupted);
      row.reason = "interrupted";
      break;
  }
  return row;
}

}  // namespace

std::string outcome_line(const workers::walk_entry& where, const record_outcome& o) {
  const std::string shown = workers::escaped(shown_place(where));
  // The length note shows only when the summary flags one, e.g. "ok  data/r1  5000 rows  (y all
  // zeros)".
  const std::string flag =
      o.summary.length_check.empty() ? "" : "  (" + workers::escaped(o.summary.length_check) + ")";
  switch (o.what) {
    case record_outcome::kind::converted:
      return "ok  " + shown + "  " + std::to_string(o.rows) + " rows" + flag + "\n";
    case record_outcome::kind::kept:
      return "ok  " + shown + "  " + std::to_string(o.rows) + " rows (kept)" + flag + "\n";
    case record_outcome::kind::interrupted: return "INTERRUPTED  " + shown + "\n";
    case record_outcome::kind::failed: break;
  }
  return "FAILED  " + shown + "  " + workers::escaped(o.reason) + "\n";
}

int report_stop() {
  sys::write_text(sys::stderr_fd,
                  "cdmg2csv-batch: interrupted; the records not listed were not converted\n");
  return exit_interrupted;
}

std::string same_name_but_case(const std::filesystem::path& folder, const std::string& missing) {
  std::error_code ec;
  // Any error reading the folder ends the search with no hint, and names this system cannot turn
  // into UTF-8 are skipped.
  for (std::filesystem::directory_iterator it(folder, ec), end; !ec && it != end;
       it.increment(ec)) {
    try {
      const std::string name = workers::utf8_from_path(it->path().filename());
      if (name != missing && same_but_case(name, missing)) return name;
    } catch (const std::exception&) {
    }
  }
  return {};
}

std::string reason_with_hint(const workers::walk_entry& where, const std::string& reason) {
  if (reason.find(missing_file) == std::string::npos) return reason;
  // The missing name is the reason up to its first ": ", e.g. "r1.V2" from "r1.V2: open: No such
  // file or directory".
  const std::string found = same_name_but_case(where.place, reason.substr(0, reason.find(": ")));
  return found.empty() ? reason : reason + " (there is " + found + ")";
}

report::report(long long total, workers::catalog_file* catalog) : total_(total), catalog_(catalog) {
  // The zero count shows at once, forced, before any record ends.
  progress_.show(done_, total_, failed_, true);
}

void report::record(const workers::walk_entry& where, const record_outcome& o) {
  // On the same screen, a record's line goes where the progress line was.
  progress_.make_room_for_output();
  sys::write_text(sys::stdout_fd, outcome_line(where, o));
  if (!o.diagnostic.empty())
    sys::write_text(sys::stderr_fd, workers::escaped(shown_place(where)) + ":\n" + o.diagnostic);
  if (catalog_ != nullptr) catalog_->add(catalog_line(row_of(where, o)));
  ++done_;
  // Interrupted records count as failed here too, so they make the exit status a failure.
  if (o.what != record_outcome::kind::converted && o.what != record_outcome::kind::kept) ++failed_;
  progress_.show(done_, total_, failed_, false);
}

int report::finish(bool interrupted) {
  // The last count, whatever the interval: "0 s left" once all are done.
  progress_.show(done_, total_, failed_, true);
  progress_.clear();
  // A catalog that cannot be put in place returns exit_failures before the interrupted check, so
  // that case shows no stop message.
  if (catalog_ != nullptr) {
    if (const std::string why = catalog_->finish(); !why.empty()) {
      sys::write_text(sys::stderr_fd, "cdmg2csv-batch: " + why + "\n");
      return exit_failures;
    }
  }
  if (interrupted) return report_stop();
  return failed_ == 0 ? exit_normal : exit_failures;
}

}  // namespace cdmg2csv::batch
