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

}  // namespace

std::string volume_request(const std::string& path) {
  return batch::framed_answer(path);
}

std::string volume_answer(const volume_outcome& outcome) {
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

volume_result result_of(const batch::worker_answer& answer) {
  volume_result r;
  switch (answer.what) {
    case batch::worker_answer::kind::answered: {
      std::string_view text = answer.text;
      if (text.starts_with(failed_word)) {
        r.reason = first_line(text.substr(failed_word.size()));
        return r;
      }
      if (!text.starts_with(ok_word)) break;
      text.remove_prefix(ok_word.size());
      std::vector<std::string> fields;
      while (batch::take_csv_record(text, fields)) {
        volume_row row;
        if (!volume_row_of_fields(fields, row)) break;
        r.channels.push_back(std::move(row.channel));
      }
      if (!text.empty()) break;
      r.what = volume_result::kind::converted;
      return r;
    }
    case batch::worker_answer::kind::ended:
      r.reason = answer.reason.empty() ? first_line(answer.diagnostic) : answer.reason;
      if (r.reason.empty()) r.reason = "the worker ended without a word";
      return r;
    case batch::worker_answer::kind::stopped:
    case batch::worker_answer::kind::not_started:
      r.what = volume_result::kind::interrupted;
      return r;
  }
  r = volume_result{};
  r.reason = "the worker answered what it should not";
  return r;
}

}  // namespace cdmg2csv::volumes
