#include "volumes/volume_protocol.h"

#include <algorithm>
#include <charconv>

#include "formats/volume_text.h"
#include "volumes/volume_catalog.h"
#include "workers/answer_parts.h"
#include "workers/csv.h"

namespace cdmg2csv::volumes {
namespace {

// The words of the parts, each the word of a part of a worker's answer.
constexpr std::string_view started_word = "start";
constexpr std::string_view ok_word = "ok";
constexpr std::string_view failed_word = "failed";
constexpr std::string_view passed_word = "passed";
constexpr std::string_view kept_word = "kept";

std::string part(std::string_view word, const std::string& shown, std::string_view body) {
  return workers::part_text(word, shown, body);
}

std::string rows_of(const volume_outcome& outcome) {
  std::string text;
  for (const channel_summary& c : outcome.channels) {
    volume_row row;
    row.status = "ok";
    row.channel = c;
    text += volume_catalog_line(row);
    text += '\n';
  }
  return text;
}

// A converted volume's result from the rows of its part; false if they are
// not rows.
bool converted_of(std::string_view rows, volume_result& r) {
  r.what = volume_result::kind::converted;
  std::vector<std::string> fields;
  while (workers::take_csv_record(rows, fields)) {
    volume_row row;
    if (!workers::csv_row_of_fields(volume_catalog_columns(), fields, row)) return false;
    r.channels.push_back(std::move(row.channel));
  }
  return rows.empty();
}

using read_part = workers::answer_part;

// A part of a volumes worker's answer; false if it is none.
bool take_volume_part(std::string_view text, read_part& p) {
  if (!workers::take_part(text, p)) return false;
  for (std::string_view word : {started_word, ok_word, failed_word, passed_word, kept_word})
    if (p.word == word) return true;
  return false;
}

// The result a part states; false if it states none it may.
bool result_of_part(const read_part& p, volume_result& r) {
  r = volume_result{};
  if (p.word == ok_word) return converted_of(p.body, r);
  if (p.word == kept_word) {
    r.what = volume_result::kind::kept;
    return p.body.empty();
  }
  r.what = p.word == failed_word ? volume_result::kind::failed : volume_result::kind::passed_over;
  r.reason = p.body;
  return true;
}

// How the worker's end shows on what it had begun: cut by a stop, or
// failed with the worker's reason.
volume_result ended(const workers::worker_answer& answer) {
  volume_result r;
  if (answer.what == workers::worker_answer::kind::stopped ||
      answer.what == workers::worker_answer::kind::not_started) {
    r.what = volume_result::kind::interrupted;
    return r;
  }
  r.reason = answer.reason.empty() ? std::string(first_line(answer.diagnostic)) : answer.reason;
  if (r.reason.empty()) r.reason = "the worker ended without a word";
  return r;
}

}  // namespace

std::string request_text(const volume_request& r) {
  if (!r.archive) return workers::framed(join({"v", r.path}));
  std::string text = join({"z", workers::framed(r.path)});
  for (const listed_volume& v : r.keep) {
    std::string tables;
    for (const int n : v.tables) {
      if (!tables.empty()) tables += ',';
      tables += std::to_string(n);
    }
    text += workers::framed(v.shown);
    text += workers::framed(tables);
  }
  return workers::framed(text);
}

bool read_request(std::string_view text, volume_request& r) {
  r = volume_request{};
  if (text.starts_with('v')) {
    r.path = text.substr(1);
    return true;
  }
  if (!text.starts_with('z')) return false;
  r.archive = true;
  text.remove_prefix(1);
  std::string_view frame;
  if (workers::take_frame(text, frame) != workers::frame_state::whole) return false;
  r.path = frame;
  while (!text.empty()) {
    listed_volume v;
    std::string_view tables;
    if (workers::take_frame(text, frame) != workers::frame_state::whole ||
        workers::take_frame(text, tables) != workers::frame_state::whole)
      return false;
    v.shown = frame;
    for (std::string_view rest = tables; !rest.empty();) {
      const std::string_view number = rest.substr(0, rest.find(','));
      rest.remove_prefix(std::min(rest.size(), number.size() + 1));
      int n = 0;
      const auto [end, ec] = std::from_chars(number.data(), number.data() + number.size(), n);
      if (ec != std::errc{} || end != number.data() + number.size() || n <= 0) return false;
      v.tables.push_back(n);
    }
    r.keep.push_back(std::move(v));
  }
  return true;
}

std::string started_part(const std::string& shown, const std::string& stem) {
  return part(started_word, shown, stem);
}

std::string result_part(const std::string& shown, const volume_outcome& outcome) {
  if (!outcome.passed_over.empty()) return part(passed_word, shown, outcome.passed_over);
  if (!outcome.ok()) return part(failed_word, shown, outcome.failure);
  return part(ok_word, shown, rows_of(outcome));
}

std::string kept_part(const std::string& shown) {
  return part(kept_word, shown, {});
}

std::vector<shown_result> results_of(const std::string& path,
                                     const workers::worker_answer& answer) {
  std::vector<shown_result> results;
  std::string begun;  // the volume started and not yet answered, as shown
  bool begun_any = false;
  for (const std::string& text : answer.parts) {
    read_part p;
    volume_result r;
    if (!take_volume_part(text, p) || (p.word != started_word && !result_of_part(p, r))) {
      shown_result broken{path, {}};
      broken.result.reason = "the worker answered what it should not";
      return {broken};
    }
    if (p.word == started_word) {
      begun = p.shown;
      begun_any = true;
      continue;
    }
    results.push_back({std::string(p.shown), std::move(r)});
    begun.clear();
  }
  if (answer.what == workers::worker_answer::kind::answered) return results;
  // The worker ended inside the volume it had begun, or before any, or
  // between two (an archive's): a stop leaves those not begun unlisted, as
  // everywhere; any other end is said of the request.
  const volume_result r = ended(answer);
  if (!begun.empty()) results.push_back({begun, r});
  if (begun_any && r.what == volume_result::kind::interrupted) return results;
  // Any other end is said of the request too: an archive's volumes after
  // the last one told were not converted.
  shown_result whole{path, r};
  if (begun_any)
    whole.result.reason = join({"the worker ended inside it (", r.reason,
                                "): its volumes after those listed were not converted"});
  results.push_back(std::move(whole));
  return results;
}

std::string unfinished_stem(const workers::worker_answer& answer) {
  if (answer.what == workers::worker_answer::kind::answered) return {};
  std::string stem;
  for (const std::string& text : answer.parts) {
    read_part p;
    if (!take_volume_part(text, p)) return {};
    stem = p.word == started_word ? std::string(p.body) : std::string();
  }
  return stem;
}

}  // namespace cdmg2csv::volumes
