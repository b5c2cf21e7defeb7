#pragma once

#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "io/process.h"
#include "workers/frames.h"

namespace cdmg2csv::workers {

/// What became of one request to a worker.
struct [[nodiscard]] worker_answer {
  enum class kind {
    answered,  // the worker answered: `parts`
    ended,     // the worker ended instead: `diagnostic`, and `reason` unless by the failure routine
    stopped,   // a stop of the batch ended the worker, or reached it: the request was cut
    not_started,  // the batch stopped before the request was begun
  };
  kind what = kind::ended;
  std::vector<std::string> parts;   // the parts received (workers/answer_parts.h), even if it ended
  bool by_failure_routine = false;  // ended as cdmg2csv ends a failure: abort after a diagnostic
  std::string diagnostic;           // what the worker wrote on standard error, lines ended by LF
  std::string reason;               // ended otherwise: how, in one line
};

/// One long-lived worker process, a copy of the running program started
/// with one argument, serving requests one after another: the whole life of
/// a worker, from its start to its end, is here. A worker runs in a process
/// group of its own (POSIX), and is registered, while it runs, in the
/// batch's slot `slot`, for a stop to be passed on to it.
class worker_process {
 public:
  /// With `errors_shown`, what the worker writes on its standard error is
  /// written on this program's as it comes (a worker that is to say
  /// nothing there has something to tell the user, as a sanitizer's
  /// report); either way it is read as it comes, so that a worker never
  /// waits on a full pipe, and kept for the answer of a worker that ends.
  worker_process(int slot, std::string program, std::string argument, bool errors_shown = false);
  ~worker_process();
  worker_process(const worker_process&) = delete;
  worker_process& operator=(const worker_process&) = delete;

  /// Sends `request` and waits for the answer, its parts as they come up to
  /// the empty frame that ends it, starting the worker first if none runs.
  /// A worker found dead when the request is sent (it died idle) is started
  /// once more. A worker that ends instead of answering is reaped, the parts
  /// it sent kept: the next request starts a new one. A worker ended by an
  /// interrupt or a termination request, however it was sent, stops the
  /// whole run.
  worker_answer ask(const std::string& request);

 private:
  bool start(worker_answer& failed);
  worker_answer end_of_worker();
  // Reads the worker's standard error until its end, on a thread of its own.
  void read_errors();
  // Waits for that end, and takes what was read.
  std::string errors_read();
  worker_answer ask(const std::string& request, bool in_parts);

  const int slot_;
  const std::string program_;
  const std::string argument_;
  const bool errors_shown_;
  sys::child process_;
  frame_reader answers_;  // what the worker said, not yet taken
  std::thread errors_reader_;
  std::string errors_;  // what the worker wrote on its standard error; the reader's until joined
};

}  // namespace cdmg2csv::workers
