#include "volumes/volume_protocol.h"

#include <string_view>

#include "batch/catalog.h"
#include "volumes/volume_catalog.h"

namespace cdmg2csv::volumes {
namespace {

constexpr std::string_view ok_word = "ok\n";
constexpr std::string_view failed_word = "failed\n";

// The first line of a text, for a reason of one line.
std::string first_line(std::string_view text) {
  return std::string(text.substr(0, text.find('\n')));
}

std::string outcome_text(const volume_outcome& outcome) {
  if (!outcome.ok()) return std::string(failed_word) + outcome.failure;
  std::string text(ok_word);
  for (const channel_summary& c : outcome.channels) {
    volume_row row;
    row.status = "ok";
    row.channel = c;
    text += volume_catalog_line(row);
    text += '\n';
  }
  return text;
}

// One volume's result from its answer part; false if it is not one.
bool result_of_text(std::string_view text, volume_result& r) {
  r = volume_result{};
  if (text.starts_with(failed_word)) {
    r.reason = first_line(text.substr(failed_word.size()));
    return true;
  }
  if (!text.starts_with(ok_word)) return false;
  text.remove_prefix(ok_word.size());
  std::vector<std::string> fields;
  while (batch::take_csv_record(text, fields)) {
    volume_row row;
    if (!volume_row_of_fields(fields, row)) return false;
    r.channels.push_back(std::move(row.channel));
  }
  r.what = volume_result::kind::converted;
  return text.empty();
}

}  // namespace

std::string volume_request(const std::string& path, bool archive) {
  return batch::framed_answer((archive ? "z" : "v") + path);
}

bool read_volume_request(const std::string& request, std::string& path, bool& archive) {
  if (request.empty() || (request[0] != 'v' && request[0] != 'z')) return false;
  archive = request[0] == 'z';
  path = request.substr(1);
  return true;
}

std::string volume_answer(const std::string& shown, const volume_outcome& outcome) {
  return batch::framed_answer(shown) + batch::framed_answer(outcome_text(outcome));
}

std::vector<shown_result> results_of(const std::string& path, const batch::worker_answer& answer) {
  shown_result whole{path, {}};
  switch (answer.what) {
    case batch::worker_answer::kind::answered: {
      std::vector<shown_result> results;
      std::string_view text = answer.text;
      bool readable = true;
      for (std::string_view shown, part;
           readable && batch::take_frame(text, shown) == batch::frame_state::whole;) {
        results.push_back({std::string(shown), {}});
        readable = batch::take_frame(text, part) == batch::frame_state::whole &&
                   result_of_text(part, results.back().result);
      }
      if (readable && text.empty()) return results;
      whole.result.reason = "the worker answered what it should not";
      return {whole};
    }
    case batch::worker_answer::kind::ended:
      whole.result.reason = answer.reason.empty() ? first_line(answer.diagnostic) : answer.reason;
      if (whole.result.reason.empty()) whole.result.reason = "the worker ended without a word";
      return {whole};
    case batch::worker_answer::kind::stopped:
    case batch::worker_answer::kind::not_started:
      whole.result.what = volume_result::kind::interrupted;
      return {whole};
  }
  return {whole};
}

}  // namespace cdmg2csv::volumes
