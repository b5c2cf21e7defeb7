#include "batch/serve_records.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <span>

#include "batch/record_checks.h"
#include "batch/record_summary.h"
#include "batch/worker_protocol.h"
#include "constants.h"
#include "input/record_reader.h"
#include "io/prepare_run_memory.h"
#include "io/process.h"
#include "io/system.h"
#include "io/unit11.h"
#include "output/write_table.h"
#include "run/run_sequence.h"
#include "run/signals.h"
#include "workers/frames.h"

namespace cdmg2csv::batch {
namespace {

constexpr int exit_broken_request = 2;

component_store store;
char request_buffer[record_reader::storage_size];

// The next request's head line, after its frame's length line; false at
// the end of the requests. The four names that follow are read by the
// conversion itself, as cdmg2csv reads them.
bool read_head(record_reader& requests, record_request& request, bool& broken) {
  const record_view length = reader_view(requests, record_reader::buffer_size - 2);
  if (length.text.empty() && length.at_end) return false;
  broken = !length.at_terminator || length.text.empty() ||
           length.text.find_first_not_of("0123456789") != std::string_view::npos;
  if (broken) return false;
  reader_advance(requests, length.text.size());
  reader_skip_line(requests, length);
  const record_view head = reader_view(requests, record_reader::buffer_size - 2);
  broken = !head.at_terminator || !decode_request_head(head.text, request);
  if (broken) return false;
  reader_advance(requests, head.text.size());
  reader_skip_line(requests, head);
  return true;
}

// Puts a staged table in its place; empty, or why it could not be.
std::string put_in_place(const std::string& table) {
  if (!last_table_staged()) return {};
  const std::string staged = table + std::string(staged_table_suffix);
  const int e = sys::replace_file(staged, table);
  if (e == 0) return {};
  (void)sys::remove_file(staged);
  return table + ": cannot put the table in place: " + sys::error_text(e);
}

}  // namespace

int serve_records() {
  // Set up as cdmg2csv sets itself up, so that every record ends as there.
  install_signal_handlers();
  std::atexit([] { close_open_files(); });
  const int results = sys::set_standard_output_aside();
  if (results < 0) return exit_broken_request;
  record_reader requests;
  reader_open(requests, sys::stdin_fd, unit_stdin, request_buffer);
  prepare_run_memory(&store, sizeof store);
  stage_tables(staged_table_suffix);
  record_request request;
  bool broken = false;
  while (read_head(requests, request, broken)) {
    record_result result;
    if (const int e = sys::change_folder(request.folder); e != 0) {
      for (int k = 0; k < names_per_run; ++k) reader_skip_line(requests);
      result.reason = request.folder + ": cannot enter the folder: " + std::strerror(-e);
    } else {
      start_run(store);
      const int nt = run_sequence(requests, store);
      result.reason = put_in_place(request.names[3]);
      result.converted = result.reason.empty();
      result.rows = std::max(nt, 0);
      result.summary = summarize_record(std::span(request.names).first<components>(), store, nt);
    }
    std::string answer = workers::framed(encode_result(result));
    answer += workers::framed({});
    long long written = 0;
    if (sys::write_all(results, answer.data(), answer.size(), written) != 0) break;
  }
  return broken ? exit_broken_request : exit_normal;
}

}  // namespace cdmg2csv::batch
