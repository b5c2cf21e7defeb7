#include "volumes/volume_report.h"

#include "batch/report.h"
#include "constants.h"
#include "io/system.h"
#include "volumes/volume_catalog.h"

namespace cdmg2csv::volumes {
namespace {

std::string checks_of(const volume_result& r) {
  std::string checks;
  for (const channel_summary& c : r.channels) {
    if (c.check.empty()) continue;
    checks += (checks.empty() ? "" : "; ") + std::string("channel ") + std::to_string(c.channel) +
              ": " + c.check;
  }
  return checks;
}

std::string_view status_of(const volume_result& r) {
  switch (r.what) {
    case volume_result::kind::converted:
    case volume_result::kind::kept: return "ok";
    case volume_result::kind::failed: return "failed";
    case volume_result::kind::interrupted: return "interrupted";
  }
  return "failed";
}

}  // namespace

std::string volume_line(const std::string& path, const volume_result& r) {
  const std::string shown = batch::escaped(path);
  switch (r.what) {
    case volume_result::kind::converted:
    case volume_result::kind::kept: {
      const std::string checks = checks_of(r);
      return "ok  " + shown + "  " + std::to_string(r.channels.size()) +
             (r.channels.size() == 1 ? " channel" : " channels") +
             (r.what == volume_result::kind::kept ? " (kept)" : "") +
             (checks.empty() ? "" : "  (" + batch::escaped(checks) + ")") + "\n";
    }
    case volume_result::kind::interrupted: return "INTERRUPTED  " + shown + "\n";
    case volume_result::kind::failed: break;
  }
  return "FAILED  " + shown + "  " + batch::escaped(r.reason) + "\n";
}

volume_report::volume_report(batch::catalog_file* catalog) : catalog_(catalog) {
  progress_.show(done_, -1, failed_, true);
}

void volume_report::record(const std::string& path, const volume_result& r) {
  progress_.make_room_for_output();
  sys::write_text(sys::stdout_fd, volume_line(path, r));
  if (catalog_ != nullptr) {
    volume_row row;
    row.volume = path;
    row.status = status_of(r);
    row.reason = r.what == volume_result::kind::interrupted ? "interrupted" : r.reason;
    if (r.channels.empty()) catalog_->add(volume_catalog_line(row));
    for (const channel_summary& c : r.channels) {
      row.channel = c;
      catalog_->add(volume_catalog_line(row));
    }
  }
  ++done_;
  if (r.what == volume_result::kind::failed || r.what == volume_result::kind::interrupted)
    ++failed_;
  progress_.show(done_, -1, failed_, false);
}

int volume_report::finish(bool interrupted) {
  progress_.show(done_, -1, failed_, true);
  progress_.clear();
  if (catalog_ != nullptr) {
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
  return failed_ == 0 ? exit_normal : exit_failures;
}

}  // namespace cdmg2csv::volumes
