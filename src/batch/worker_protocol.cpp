/*
 * Builds and reads the messages between the batch converter and its workers. encode_request makes
 * one frame: a head line of "r" with the four names and the folder each counted, then the names
 * again one per line. decode_request_head reads such a head back. encode_result writes an answer
 * part, "ok" with a catalog row or "failed" with a reason, and decode_result parses it. outcome_of
 * turns a worker's answer or end into a record_outcome.
 */
#include "batch/worker_protocol.h"

#include <charconv>
#include <vector>

#include "batch/catalog.h"
#include "constants.h"
#include "workers/answer_parts.h"
#include "workers/csv.h"
#include "workers/frames.h"

namespace cdmg2csv::batch {
namespace {

constexpr std::string_view ok_word = "ok";
constexpr std::string_view failed_word = "failed";

// The head line: "r", then the four names and the folder, each as its
// length, a colon and its bytes.
void put_counted(std::string& out, std::string_view s) {
  out += std::to_string(s.size());
  out += ':';
  out += s;
}

// Reads a length, a colon and that many bytes, then advances past them: "3:abc7:..." gives "abc"
// and leaves "7:...". Returns false on a missing number, a missing colon or too few bytes, and
// `in` may then be left past the colon.
bool take_counted(std::string_view& in, std::string& s) {
  std::size_t n = 0;
  const auto [ptr, ec] = std::from_chars(in.data(), in.data() + in.size(), n);
  if (ec != std::errc{} || ptr == in.data() + in.size() || *ptr != ':') return false;
  in.remove_prefix(static_cast<std::size_t>(ptr - in.data()) + 1);
  if (in.size() < n) return false;
  s = in.substr(0, n);
  in.remove_prefix(n);
  return true;
}

}  // namespace

std::string encode_request(const record_request& r) {
  // Counting each name lets the head be split whatever bytes a name holds; the plain copies after
  // it are what the worker's conversion reads.
  std::string out(1, 'r');
  for (const std::string& name : r.names) put_counted(out, name);
  put_counted(out, r.folder);
  out += '\n';
  for (const std::string& name : r.names) {
    out += name;
    out += '\n';
  }
  return workers::framed(out);
}

bool decode_request_head(std::string_view line, record_request& r) {
  if (!line.starts_with('r')) return false;
  line.remove_prefix(1);
  for (std::string& name : r.names)
    if (!take_counted(line, name)) return false;
  // The folder comes last, so any byte after it makes the line no head.
  return take_counted(line, r.folder) && line.empty();
}

std::string encode_result(const record_result& r) {
  // A failed answer carries the reason alone; the rows and the summary are dropped.
  if (!r.converted) return workers::part_text(failed_word, {}, r.reason);
  catalog_row row;
  row.status = status_text(catalog_status::ok);
  row.rows = std::to_string(r.rows);
  row.summary = r.summary;
  return workers::part_text(ok_word, {}, catalog_line(row));
}

bool decode_result(std::string_view text, record_result& r) {
  // Reset first, so a failed answer reads as not converted, with 0 rows.
  r = record_result{};
  workers::answer_part p;
  if (!workers::take_part(text, p) || !p.shown.empty()) return false;
  if (p.word == failed_word) {
    r.reason = p.body;
    return true;
  }
  if (p.word != ok_word) return false;
  std::string_view line = p.body;
  std::vector<std::string> fields;
  catalog_row row;
  if (!workers::take_csv_record(line, fields) || !line.empty() ||
      !workers::csv_row_of_fields(catalog_columns(), fields, row))
    return false;
  // The rows field must be an int to its very end, so "12x" or an empty field is refused.
  const auto [ptr, ec] =
      std::from_chars(row.rows.data(), row.rows.data() + row.rows.size(), r.rows);
  if (ec != std::errc{} || ptr != row.rows.data() + row.rows.size()) return false;
  r.converted = true;
  r.summary = std::move(row.summary);
  return true;
}

record_outcome outcome_of(const workers::worker_answer& answer) {
  record_outcome o;
  switch (answer.what) {
    case workers::worker_answer::kind::answered: {
      record_result result;
      if (answer.parts.size() != 1 || !decode_result(answer.parts[0], result)) {
        o.reason = "the worker answered what it should not";
        break;
      }
      o.what = result.converted ? record_outcome::kind::converted : record_outcome::kind::failed;
      o.rows = result.rows;
      o.summary = std::move(result.summary);
      o.reason = std::move(result.reason);
      break;
    }
    case workers::worker_answer::kind::ended:
      o.diagnostic = answer.diagnostic;
      // An end by the failure routine takes its reason from the diagnostic; any other end keeps
      // the reason the answer gives.
      o.reason = answer.by_failure_routine ? failure_reason(answer.diagnostic) : answer.reason;
      break;
    // Both leave the record interrupted, with no reason.
    case workers::worker_answer::kind::stopped:
    case workers::worker_answer::kind::not_started:
      o.what = record_outcome::kind::interrupted;
      break;
  }
  return o;
}

}  // namespace cdmg2csv::batch
