#include "workers/worker_process.h"

#include <charconv>
#include <csignal>
#include <cstring>
#include <utility>

#include "constants.h"
#include "io/system.h"
#include "workers/stop_signals.h"

namespace cdmg2csv::workers {
namespace {

// How a worker ended by the failure routine ends: abort, which is SIGABRT,
// or exit code 3 on Windows.
bool ended_by_failure_routine(const sys::child_end& end) {
#ifdef _WIN32
  return end.exited && end.status == exit_windows_abort;
#else
  return end.signal == SIGABRT;
#endif
}

// The stop a worker's end shows, or 0: killed by an interrupt or a
// termination request before it could handle one, or ended by its own
// handler of one, whose message comes first on standard error.
int stop_shown_by(const sys::child_end& end, std::string_view diagnostic) {
  if (end.signal == SIGINT || end.signal == SIGTERM) return end.signal;
  if (end.exited && end.status == exit_interrupted) {
    if (diagnostic.starts_with(termination_line)) return SIGTERM;
    if (diagnostic.starts_with(interrupt_line)) return SIGINT;
  }
  // A worker ending once a stop was heard ended by it, however it says so
  // (on Windows a console's Ctrl-C reaches every program at once).
  return static_cast<int>(stop_signal);
}

// Lines as this program writes them: on Windows a worker's CR LF would
// become CR CR LF on the way out.
std::string without_carriage_returns(std::string text) {
  std::size_t kept = 0;
  for (std::size_t k = 0; k < text.size(); ++k)
    if (!(text[k] == '\r' && k + 1 < text.size() && text[k + 1] == '\n')) text[kept++] = text[k];
  text.resize(kept);
  return text;
}

}  // namespace

worker_process::worker_process(int slot, std::string program, std::string argument,
                               bool errors_shown)
    : slot_(slot),
      program_(std::move(program)),
      argument_(std::move(argument)),
      errors_shown_(errors_shown) {}

worker_process::~worker_process() {
  if (process_.id == -1) return;
  // The end of its requests ends a worker waiting for the next.
  register_worker(slot_, -1);
  (void)sys::close(process_.input);
  process_.input = -1;
  (void)errors_read();
  (void)sys::wait_child(process_);
}

void worker_process::read_errors() {
  char chunk[4096];
  for (long n; (n = sys::read(process_.errors, chunk, sizeof chunk)) > 0;) {
    errors_.append(chunk, static_cast<std::size_t>(n));
    if (errors_shown_)
      sys::write_text(sys::stderr_fd, std::string_view(chunk, static_cast<std::size_t>(n)));
  }
}

std::string worker_process::errors_read() {
  if (errors_reader_.joinable()) errors_reader_.join();
  return std::exchange(errors_, std::string());
}

bool worker_process::start(worker_answer& failed) {
  const int e = sys::start_child(program_, argument_.c_str(), process_);
  if (e != 0) {
    failed.reason = "cannot start a worker: " + sys::error_text(e);
    return false;
  }
  register_worker(slot_, process_.id);
  errors_reader_ = std::thread([this] { read_errors(); });
  return true;
}

worker_answer worker_process::end_of_worker() {
  worker_answer a;
  a.diagnostic = without_carriage_returns(errors_read());
  // Forgotten before it is reaped: a signal passed on must not reach
  // another process that takes its id.
  register_worker(slot_, -1);
  const sys::child_end end = sys::wait_child(process_);
  answers_.clear();
  if (ended_by_failure_routine(end)) {
    a.by_failure_routine = true;
  } else if (const int sig = stop_shown_by(end, a.diagnostic); sig != 0) {
    // Whoever sent it, a stop that reached a worker stops the batch: the
    // request is cut, not failed, and none starts after it.
    stop_run(sig);
    a.what = worker_answer::kind::stopped;
  } else {
    a.reason = end.exited
                   ? std::string("the worker ended with status ") + std::to_string(end.status)
                   : std::string("the worker was killed by signal ") + std::to_string(end.signal);
  }
  return a;
}

worker_answer worker_process::ask(const std::string& request) {
  worker_answer a;
  // A worker that died idle, at a signal passed on, is found at the first
  // write; one more start settles whether the request itself is the cause.
  for (int attempt = 0; attempt < 2; ++attempt) {
    if (process_.id == -1 && !start(a)) return a;
    // A stop that came since the request was taken, or while its worker
    // started (passed on to none), leaves it unbegun.
    if (stop_signal != 0) {
      a.what = worker_answer::kind::not_started;
      return a;
    }
    long long written = 0;
    if (sys::write_all(process_.input, request.data(), request.size(), written) != 0) {
      (void)end_of_worker();
      if (stop_signal != 0) {
        a.what = worker_answer::kind::not_started;
        return a;
      }
      continue;
    }
    bool broken = false;
    for (std::string part;;) {
      if (!answers_.next(process_.output, part, broken)) {
        worker_answer ended = end_of_worker();
        ended.parts = std::move(a.parts);
        return ended;
      }
      if (part.empty()) break;
      a.parts.push_back(std::move(part));
    }
    a.what = worker_answer::kind::answered;
    return a;
  }
  a.reason = "the worker ended before taking the request";
  return a;
}

}  // namespace cdmg2csv::workers
