#include "volumes/serve_volumes.h"

#include <csignal>
#include <string>

#include "constants.h"
#include "io/process.h"
#include "io/system.h"
#include "volumes/convert_archive.h"
#include "volumes/convert_volume.h"
#include "volumes/volume_protocol.h"
#include "workers/worker_process.h"

namespace cdmg2csv::volumes {
namespace {

constexpr int exit_broken_request = 2;

// A stop ends the worker, but not while it puts a volume's outputs in
// place: the program then removes what the volume begun left.
extern "C" void stop_worker(int sig) {
  sys::wait_for_table_write();
  sys::end_by_stop(sig);
}

}  // namespace

int serve_volumes() {
  for (const int sig : {SIGINT, SIGTERM}) sys::install_handler(sig, stop_worker);
  sys::report_write_signals_as_errors();
  sys::keep_freed_memory();
  // Answers go on a copy of standard output, byte for byte; anything else
  // written there goes nowhere.
  const int answers = sys::set_standard_output_aside();
  if (answers < 0) return exit_broken_request;
  // What the program must know however the worker ends goes at once: that
  // an archive's volume begins, and each result. A loose volume's result
  // goes with the answer's end, in one write: the program knows what it
  // asked.
  bool lost = false;
  bool in_archive = false;
  std::string waiting;
  const auto send = [&](const std::string& part, bool now) {
    waiting += workers::framed(part);
    if (!now || lost) return;
    long long written = 0;
    lost = sys::write_all(answers, waiting.data(), waiting.size(), written) != 0;
    waiting.clear();
  };
  const member_events events{
      [&](const std::string& shown, const std::string& stem) {
        send(started_part(shown, stem), true);
      },
      [&](const std::string& shown, const volume_outcome& o) {
        send(result_part(shown, o), in_archive);
      },
      [&](const std::string& shown) { send(kept_part(shown), in_archive); },
  };
  // The requests on standard input, each framed as the answers are.
  workers::frame_reader requests;
  bool broken = false;
  for (std::string text; !lost && requests.next(sys::stdin_fd, text, broken);) {
    volume_request request;
    if (!read_request(text, request)) {
      broken = true;
      break;
    }
    in_archive = request.archive;
    if (request.archive) {
      convert_archive(request.path, request.keep, events);
    } else {
      events.finished(request.path, convert_volume(request.path));
    }
    send({}, true);
  }
  return broken ? exit_broken_request : exit_normal;
}

}  // namespace cdmg2csv::volumes
