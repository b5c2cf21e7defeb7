/*
 * Turns each file's volume_result into what the run shows and keeps. record prints a line for
 * every file that is not passed over, adds catalog rows when a catalog was given, and counts
 * passed-over files under one of two reasons. The done and failed counts feed the progress display
 * and the exit status. finish, called once after the last record, prints the passed-over
 * summaries, completes the catalog and picks the exit status.
 */
#include "volumes/volume_report.h"

#include "constants.h"
#include "formats/volume_error.h"
#include "io/system.h"
#include "volumes/volume_catalog.h"
#include "workers/escaped.h"

namespace cdmg2csv::volumes {
namespace {

// Joins the non-empty checks as "channel 2: X; channel 5: Y" and skips channels with no check. The
// result is empty when no channel has one.
std::string checks_of(const volume_result& r) {
  std::string checks;
  for (const channel_summary& c : r.channels) {
    if (c.check.empty()) continue;
    checks += (checks.empty() ? "" : "; ") + std::string("channel ") + std::to_string(c.channel) +
              ": " + c.check;
  }
  return checks;
}

// Converted and kept both map to "ok", so a catalog row does not tell a volume written now from
// one kept.
std::string_view status_of(const volume_result& r) {
  switch (r.what) {
    case volume_result::kind::converted:
    case volume_result::kind::kept: return "ok";
    case volume_result::kind::failed: return "failed";
    case volume_result::kind::interrupted: return "interrupted";
    case volume_result::kind::passed_over: return "passed over";
  }
  return "failed";
}

// The reason a component file is passed over with, which has a line of its own.
const std::string& component_file_reason() {
  // Computed once on first use. record compares a passed-over file's reason to this text, exactly,
  // to sort it into components_ or others_.
  static const std::string reason = reason_text(error_at(volume_error_kind::component_file));
  return reason;
}

// How many files a passed-over line names before it counts the rest.
constexpr std::size_t most_named = 3;

// Only a count of exactly 1 takes the singular, so 0 gives "0 files".
std::string plural(long long count, std::string_view one, std::string_view many) {
  return std::to_string(count) + " " + std::string(count == 1 ? one : many);
}

}  // namespace

std::string volume_line(const std::string& path, const volume_result& r) {
  const std::string shown = workers::escaped(path);
  switch (r.what) {
    case volume_result::kind::converted:
    case volume_result::kind::kept: {
      const std::string checks = checks_of(r);
      // For example, 3 converted channels with no checks give "ok  PATH  3 channels\n", a kept
      // volume adds " (kept)", and any checks follow escaped, in parentheses.
      return "ok  " + shown + "  " + std::to_string(r.channels.size()) +
             (r.channels.size() == 1 ? " channel" : " channels") +
             (r.what == volume_result::kind::kept ? " (kept)" : "") +
             (checks.empty() ? "" : "  (" + workers::escaped(checks) + ")") + "\n";
    }
    case volume_result::kind::interrupted: return "INTERRUPTED  " + shown + "\n";
    // record never prints passed-over files one by one; finish summarises them.
    case volume_result::kind::passed_over: return {};
    case volume_result::kind::failed: break;
  }
  return "FAILED  " + shown + "  " + workers::escaped(r.reason) + "\n";
}

volume_report::volume_report(workers::catalog_file* catalog) : catalog_(catalog) {
  progress_.show(done_, -1, failed_, true);
}

std::string passed_over_line(std::string_view what, long long count,
                             const std::vector<std::string>& named) {
  std::string line = "passed over " + std::string(what) + ": ";
  for (std::size_t k = 0; k < named.size(); ++k)
    line += (k == 0 ? "" : ", ") + workers::escaped(named[k]);
  // For example, a count of 5 with 3 named adds " and 2 more", and a rest of zero or less adds
  // nothing.
  const long long rest = count - static_cast<long long>(named.size());
  if (rest > 0) line += " and " + std::to_string(rest) + " more";
  return line + "\n";
}

void volume_report::record(const std::string& path, const volume_result& r) {
  if (r.what == volume_result::kind::passed_over) {
    // Whatever the reason, the count always grows, but only the first most_named paths are kept
    // for naming.
    passed& p = r.reason == component_file_reason() ? components_ : others_;
    ++p.count;
    if (p.named.size() < most_named) p.named.push_back(path);
  } else {
    // Lets the progress display make way before the volume's line goes to standard output.
    progress_.make_room_for_output();
    sys::write_text(sys::stdout_fd, volume_line(path, r));
  }
  if (catalog_ != nullptr) {
    volume_row row;
    row.volume = path;
    row.status = status_of(r);
    // A result cut by a stop carries no reason of its own, so its row reads "interrupted".
    row.reason = r.what == volume_result::kind::interrupted ? "interrupted" : r.reason;
    // A file without channels still gets one row. Otherwise each channel gets a row carrying the
    // file's status and reason.
    if (r.channels.empty()) catalog_->add(volume_catalog_line(row));
    for (const channel_summary& c : r.channels) {
      row.channel = c;
      catalog_->add(volume_catalog_line(row));
    }
  }
  // Passed-over files count toward neither done_ nor failed_, so a run that finds only passed-over
  // files ends with done_ at 0.
  if (r.what == volume_result::kind::passed_over) return;
  ++done_;
  if (r.what == volume_result::kind::failed || r.what == volume_result::kind::interrupted)
    ++failed_;
  progress_.show(done_, -1, failed_, false);
}

void volume_report::carry(const volume_row& row) {
  if (catalog_ != nullptr) catalog_->add(volume_catalog_line(row));
}

int volume_report::finish(bool interrupted, const std::vector<std::string>& paths) {
  progress_.show(done_, -1, failed_, true);
  progress_.clear();
  if (components_.count > 0)
    sys::write_text(sys::stdout_fd,
                    passed_over_line(plural(components_.count, "component file of a single record",
                                            "component files of single records") +
                                         " (convert them with cdmg2csv or cdmg2csv-batch)",
                                     components_.count, components_.named));
  if (others_.count > 0)
    sys::write_text(sys::stdout_fd,
                    passed_over_line(plural(others_.count, "file that is not a volume",
                                            "files that are not volumes"),
                                     others_.count, others_.named));
  if (catalog_ != nullptr) {
    // A catalog that cannot be completed wins over a stop and every other status.
    if (const std::string why = catalog_->finish(); !why.empty()) {
      sys::write_text(sys::stderr_fd, "cdmg2csv-volumes: " + why + "\n");
      return exit_failures;
    }
  }
  if (interrupted) {
    sys::write_text(sys::stderr_fd,
                    "cdmg2csv-volumes: interrupted; the volumes not listed were not converted\n");
    return exit_interrupted;
  }
  // Names every path given, escaped and comma-separated.
  if (done_ == 0) {
    std::string where;
    for (const std::string& p : paths) where += (where.empty() ? "" : ", ") + workers::escaped(p);
    sys::write_text(sys::stderr_fd, "cdmg2csv-volumes: no volume found in " + where + "\n");
    return exit_nothing_to_convert;
  }
  return failed_ == 0 ? exit_normal : exit_failures;
}

}  // namespace cdmg2csv::volumes
