#include "batch/worker_pool.h"

#include <cerrno>
#include <chrono>
#include <csignal>

#include "batch/batch_signals.h"
#include "io/process.h"
#include "io/system.h"

namespace cdmg2csv::batch {
namespace {

// Records given but not yet handed over, per conversion at once: enough to
// keep every worker busy while one record is slow, and no more.
constexpr long long window_per_job = 8;
constexpr auto poll_interval = std::chrono::milliseconds(50);

// How a worker that died ended its record: by the failure routine (abort:
// SIGABRT, or exit code 3 on Windows), or by an interrupt or termination
// request (status 1), or otherwise.
bool ended_by_failure_routine(const sys::child_end& end) {
#ifdef _WIN32
  return end.exited && end.status == 3;
#else
  return end.signal == SIGABRT;
#endif
}

// One worker process and what it has said but not yet been read.
struct worker {
  sys::child process;
  std::string said;
  bool running() const { return process.id != -1; }
};

// Reads all a descriptor gives until its end.
std::string read_to_end(int fd) {
  std::string text;
  char chunk[4096];
  for (long n; (n = sys::read(fd, chunk, sizeof chunk)) > 0;)
    text.append(chunk, static_cast<std::size_t>(n));
  return text;
}

// The worker's next line, without its line end; false at its end.
bool read_line(worker& w, std::string& line) {
  for (;;) {
    const std::size_t end = w.said.find('\n');
    if (end != std::string::npos) {
      line = w.said.substr(0, end);
      w.said.erase(0, end + 1);
      return true;
    }
    char chunk[4096];
    const long n = sys::read(w.process.output, chunk, sizeof chunk);
    if (n <= 0) return false;
    w.said.append(chunk, static_cast<std::size_t>(n));
  }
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

// How the record a worker was converting came out, from how it ended.
record_outcome outcome_of_end(worker& w, int slot) {
  const std::string diagnostic = without_carriage_returns(read_to_end(w.process.errors));
  // Forgotten before it is reaped: a signal passed on must not reach
  // another process that takes its id.
  register_worker(slot, -1);
  const sys::child_end end = sys::wait_child(w.process);
  w.said.clear();
  record_outcome o;
  if (ended_by_failure_routine(end)) {
    o.diagnostic = diagnostic;
    o.reason = failure_reason(diagnostic);
  } else if (end.exited && end.status == 1) {
    o.what = record_outcome::kind::interrupted;
  } else {
    o.reason = end.exited
                   ? std::string("the worker ended with status ") + std::to_string(end.status)
                   : std::string("the worker was killed by signal ") + std::to_string(end.signal);
    o.diagnostic = diagnostic;
  }
  return o;
}

record_outcome convert_in(worker& w, int slot, const std::string& program,
                          const record_request& request) {
  record_outcome o;
  // A worker that died idle, at a signal passed on, is found at the first
  // write; one more start settles whether the record itself is the cause.
  for (int attempt = 0; attempt < 2; ++attempt) {
    if (!w.running()) {
      const int e = sys::start_child(program, "--worker", w.process);
      if (e != 0) {
        o.reason = "cannot start a worker: " + sys::error_text(e);
        return o;
      }
      register_worker(slot, w.process.id);
      // A stop that came while it started was passed on to none: the record
      // is not begun.
      if (stop_signal != 0) {
        register_worker(slot, -1);
        (void)sys::wait_child(w.process);  // its input closed, it ends
        o.what = record_outcome::kind::interrupted;
        return o;
      }
    }
    const std::string text = encode_request(request);
    long long written = 0;
    if (sys::write_all(w.process.input, text.data(), text.size(), written) != 0) {
      outcome_of_end(w, slot);
      if (stop_signal != 0) {
        o.what = record_outcome::kind::interrupted;
        return o;
      }
      continue;
    }
    std::string line;
    record_result result;
    if (!read_line(w, line)) return outcome_of_end(w, slot);
    if (!decode_result(line, result)) {
      o.reason = "the worker answered what it should not";
      return o;
    }
    o.what = result.converted ? record_outcome::kind::converted : record_outcome::kind::failed;
    o.rows = result.rows;
    o.summary = std::move(result.summary);
    o.reason = std::move(result.reason);
    return o;
  }
  o.reason = "the worker ended before taking the record";
  return o;
}

}  // namespace

worker_pool::worker_pool(int jobs, std::string program, deliver on_outcome)
    : jobs_(jobs), program_(std::move(program)), deliver_(std::move(on_outcome)) {
  for (int slot = 0; slot < jobs_; ++slot) drivers_.emplace_back([this, slot] { drive(slot); });
}

worker_pool::~worker_pool() {
  finish();
}

bool worker_pool::stopping() const {
  return stop_signal != 0;
}

bool worker_pool::wait_for_room(std::unique_lock<std::mutex>& held) {
  while (!stopping() && next_number_ - next_handed_over_ >= window_per_job * jobs_)
    changed_.wait_for(held, poll_interval);
  return !stopping();
}

bool worker_pool::convert(const found_record& where, const record_request& request) {
  std::unique_lock<std::mutex> held(lock_);
  if (!wait_for_room(held)) return false;
  waiting_.push_back({next_number_++, where, request});
  changed_.notify_all();
  return true;
}

bool worker_pool::settle(const found_record& where, const record_outcome& outcome) {
  std::unique_lock<std::mutex> held(lock_);
  if (!wait_for_room(held)) return false;
  ready_.emplace(next_number_++, std::make_pair(where, outcome));
  hand_over_ready();
  return true;
}

void worker_pool::hand_over_ready() {
  for (auto it = ready_.begin(); it != ready_.end() && it->first == next_handed_over_;
       it = ready_.erase(it), ++next_handed_over_)
    deliver_(it->second.first, it->second.second);
  changed_.notify_all();
}

void worker_pool::drive(int slot) {
  worker w;
  for (;;) {
    job next;
    {
      std::unique_lock<std::mutex> held(lock_);
      while (!stopping() && waiting_.empty() && !closing_) changed_.wait_for(held, poll_interval);
      if (stopping() || waiting_.empty()) break;
      next = std::move(waiting_.front());
      waiting_.pop_front();
    }
    record_outcome o = convert_in(w, slot, program_, next.request);
    std::unique_lock<std::mutex> held(lock_);
    ready_.emplace(next.number, std::make_pair(std::move(next.where), std::move(o)));
    hand_over_ready();
  }
  // The end of its requests ends a worker waiting for the next.
  if (w.running()) {
    register_worker(slot, -1);
    (void)sys::wait_child(w.process);
  }
}

void worker_pool::finish() {
  {
    std::unique_lock<std::mutex> held(lock_);
    closing_ = true;
    changed_.notify_all();
  }
  for (std::thread& t : drivers_)
    if (t.joinable()) t.join();
  std::unique_lock<std::mutex> held(lock_);
  waiting_.clear();
  // After a stop, records not started leave gaps: the rest go in order.
  for (auto& [number, outcome] : ready_) deliver_(outcome.first, outcome.second);
  ready_.clear();
}

}  // namespace cdmg2csv::batch
