#include "batch/report.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "batch/progress.h"
#include "batch/utf8_path.h"
#include "constants.h"
#include "io/process.h"
#include "io/system.h"
#include "text_case.h"

namespace cdmg2csv::batch {
namespace {

constexpr auto progress_interval = std::chrono::milliseconds(100);
constexpr std::string_view missing_file = "open: No such file or directory";

std::string outcome_line(const std::string& shown, const record_outcome& o,
                         const std::string& hint) {
  switch (o.what) {
    case record_outcome::kind::converted:
      return "ok  " + shown + "  " + std::to_string(o.rows) + " rows\n";
    case record_outcome::kind::kept:
      return "ok  " + shown + "  " + std::to_string(o.rows) + " rows (kept)\n";
    case record_outcome::kind::interrupted: return "INTERRUPTED  " + shown + "\n";
    case record_outcome::kind::failed: break;
  }
  return "FAILED  " + shown + "  " + o.reason + hint + "\n";
}

catalog_row row_of(const found_record& where, const record_outcome& o) {
  catalog_row row;
  row.folder = where.folder;
  row.record = where.record;
  switch (o.what) {
    case record_outcome::kind::converted:
    case record_outcome::kind::kept:
      row.status = "ok";
      row.rows = std::to_string(o.rows);
      row.summary = o.summary;
      break;
    case record_outcome::kind::failed:
      row.status = "failed";
      row.reason = o.reason;
      break;
    case record_outcome::kind::interrupted:
      row.status = "interrupted";
      row.reason = "interrupted";
      break;
  }
  return row;
}

}  // namespace

std::string same_name_but_case(const std::filesystem::path& folder, const std::string& missing) {
  std::error_code ec;
  for (std::filesystem::directory_iterator it(folder, ec), end; !ec && it != end;
       it.increment(ec)) {
    try {
      const std::string name = utf8_from_path(it->path().filename());
      if (name != missing && same_but_case(name, missing)) return name;
    } catch (const std::exception&) {
    }
  }
  return {};
}

report::report(const batch_options& options, long long total)
    : options_(options),
      total_(total),
      progress_(sys::is_terminal(sys::stderr_fd)),
      progress_on_output_screen_(progress_ && sys::is_terminal(sys::stdout_fd)) {
  show_progress(true);
  if (options_.catalog.empty()) return;
  // Written beside the catalog and put in its place at the end: the old
  // one, which --resume reads meanwhile, stays whole until then.
  catalog_partial_ = options_.catalog + ".partial";
  catalog_ = sys::open_stream(catalog_partial_, "wb");
  if (catalog_ == nullptr) {
    catalog_error_ = "cannot write " + catalog_partial_ + ": " + std::strerror(errno);
    return;
  }
  std::fputs((std::string(catalog_header) + row_end).c_str(), catalog_);
}

report::~report() {
  if (catalog_ != nullptr) std::fclose(catalog_);
}

void report::record(const found_record& where, const record_outcome& o) {
  const std::string shown = where.folder + "/" + where.record;
  std::string hint;
  if (o.what == record_outcome::kind::failed && o.reason.find(missing_file) != std::string::npos) {
    const std::string missing = o.reason.substr(0, o.reason.find(": "));
    const std::string found = same_name_but_case(where.place, missing);
    if (!found.empty()) hint = " (there is " + found + ")";
  }
  // On the same screen, a record's line goes where the progress line was.
  if (progress_on_output_screen_) clear_progress();
  sys::write_text(sys::stdout_fd, outcome_line(shown, o, hint));
  if (!o.diagnostic.empty()) sys::write_text(sys::stderr_fd, shown + ":\n" + o.diagnostic);
  if (catalog_ != nullptr) {
    const std::string line = catalog_line(row_of(where, o)) + row_end;
    std::fwrite(line.data(), 1, line.size(), catalog_);
  }
  ++done_;
  if (o.what == record_outcome::kind::failed || o.what == record_outcome::kind::interrupted)
    ++failed_;
  show_progress(false);
}

void report::show_progress(bool now) {
  if (!progress_) return;
  const auto t = std::chrono::steady_clock::now();
  if (!now && t - last_progress_ < progress_interval) return;
  last_progress_ = t;
  const std::string line =
      progress_line(done_, total_, failed_, std::chrono::duration<double>(t - start_).count());
  std::string text = "\r" + line;
  if (line.size() < progress_shown_) text += std::string(progress_shown_ - line.size(), ' ');
  sys::write_text(sys::stderr_fd, text);
  progress_shown_ = line.size();
}

void report::clear_progress() {
  if (progress_shown_ == 0) return;
  std::string blank(progress_shown_ + 2, ' ');
  blank.front() = blank.back() = '\r';
  sys::write_text(sys::stderr_fd, blank);
  progress_shown_ = 0;
}

int report::finish(bool interrupted) {
  clear_progress();
  if (catalog_ != nullptr) {
    const bool written = std::fflush(catalog_) == 0 && std::ferror(catalog_) == 0;
    const bool closed = std::fclose(catalog_) == 0;
    catalog_ = nullptr;
    std::error_code ec;
    if (written && closed)
      std::filesystem::rename(path_from_utf8(catalog_partial_), path_from_utf8(options_.catalog),
                              ec);
    if (!written || !closed || ec) {
      sys::write_text(sys::stderr_fd,
                      "cdmg2csv-batch: cannot write the catalog " + options_.catalog +
                          (ec ? std::string(": ") + ec.message() : std::string()) + "\n");
      return 1;
    }
  }
  if (interrupted) {
    sys::write_text(sys::stderr_fd,
                    "cdmg2csv-batch: interrupted; the records not listed were not converted\n");
    return 1;
  }
  return failed_ == 0 ? 0 : 1;
}

}  // namespace cdmg2csv::batch
