#include "volumes/serve_volumes.h"

#include <string>

#include "batch/worker_process.h"
#include "constants.h"
#include "io/process.h"
#include "io/system.h"
#include "volumes/convert_archive.h"
#include "volumes/convert_volume.h"
#include "volumes/volume_protocol.h"

namespace cdmg2csv::volumes {
namespace {

constexpr int exit_broken_request = 2;

}  // namespace

int serve_volumes() {
  sys::report_write_signals_as_errors();
  sys::keep_freed_memory();
  // Answers go on a copy of standard output, byte for byte; anything else
  // written there goes nowhere.
  const int answers = sys::set_standard_output_aside();
  if (answers < 0) return exit_broken_request;
  // The requests on standard input, each framed as the answers are.
  batch::frame_reader requests;
  bool broken = false;
  for (std::string request; requests.next(sys::stdin_fd, request, broken);) {
    std::string path;
    bool archive = false;
    if (!read_volume_request(request, path, archive)) {
      broken = true;
      break;
    }
    std::string text;
    if (archive) {
      for (const member_outcome& m : convert_archive(path))
        text += volume_answer(m.shown, m.outcome);
    } else {
      text = volume_answer(path, convert_volume(path));
    }
    const std::string answer = batch::framed_answer(text);
    long long written = 0;
    if (sys::write_all(answers, answer.data(), answer.size(), written) != 0) break;
  }
  return broken ? exit_broken_request : exit_normal;
}

}  // namespace cdmg2csv::volumes
