#pragma once

#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "workers/stop_signals.h"
#include "workers/worker_process.h"

namespace cdmg2csv::workers {

/// Hands items to long-lived worker processes, copies of the running
/// program, `jobs` at a time, and hands each outcome over in the order the
/// items were given, whatever order they finish in. Both batch converters
/// use it: an item is what the program found (a record, a volume), its
/// request what a worker is asked, its outcome what the program reports.
/// After a stop, no item is begun; those begun are handed over as their
/// workers end, and those never begun are left out.
template <class item, class outcome>
class worker_pool {
 public:
  /// In a driver thread: what an item came to, from its worker's answer.
  using interpret = std::function<outcome(const item&, const worker_answer&)>;
  /// In the items' order, one thread at a time, no lock held.
  using deliver = std::function<void(const item&, const outcome&)>;

  /// With `errors_shown`, what the workers write on their standard error is
  /// shown as it comes (worker_process).
  worker_pool(int jobs, std::string program, std::string worker_argument, interpret read,
              deliver on_outcome, bool errors_shown = false)
      : jobs_(jobs), read_(std::move(read)), deliver_(std::move(on_outcome)) {
    for (int slot = 0; slot < jobs_; ++slot)
      drivers_.emplace_back([this, slot, program, worker_argument, errors_shown] {
        worker_process worker(slot, program, worker_argument, errors_shown);
        drive(worker);
      });
  }
  ~worker_pool() { finish(); }
  worker_pool(const worker_pool&) = delete;
  worker_pool& operator=(const worker_pool&) = delete;

  /// Queues an item with its request. Waits while many items wait to be
  /// handed over, so that memory stays bounded. False, and nothing queued,
  /// once the batch is asked to stop.
  bool convert(const item& what, std::string request) {
    std::unique_lock<std::mutex> held(lock_);
    if (!wait_for_room(held)) return false;
    waiting_.push_back({next_number_++, what, std::move(request)});
    changed_.notify_all();
    return true;
  }

  /// An outcome known without a worker, handed over in its place; waits as
  /// convert does. False, and nothing kept, once the batch is asked to stop.
  bool settle(const item& what, outcome known) {
    std::unique_lock<std::mutex> held(lock_);
    if (!wait_for_room(held)) return false;
    ready_.emplace(next_number_++, entry{what, std::move(known)});
    hand_over_ready(held);
    return true;
  }

  /// Waits for every item queued and hands over the rest; after a stop,
  /// only those that were begun.
  void finish() {
    {
      std::unique_lock<std::mutex> held(lock_);
      closing_ = true;
      changed_.notify_all();
    }
    for (std::thread& t : drivers_)
      if (t.joinable()) t.join();
    // The drivers are gone: nothing else hands over now. After a stop,
    // items not begun leave gaps; the rest go in order.
    waiting_.clear();
    for (auto& [number, e] : ready_)
      if (e.result) deliver_(e.what, *e.result);
    ready_.clear();
  }

 private:
  // Items given but not yet handed over, per worker: enough to keep every
  // worker busy while one item is slow, and no more.
  static constexpr long long window_per_job = 8;
  static constexpr auto poll_interval = std::chrono::milliseconds(50);

  struct job {
    long long number;
    item what;
    std::string request;
  };
  struct entry {
    item what;
    std::optional<outcome> result;  // none: not begun, left out
  };

  bool stopping() const { return stop_signal != 0; }

  bool wait_for_room(std::unique_lock<std::mutex>& held) {
    while (!stopping() && next_number_ - next_handed_over_ >= window_per_job * jobs_)
      changed_.wait_for(held, poll_interval);
    return !stopping();
  }

  void drive(worker_process& worker) {
    for (;;) {
      job next;
      {
        std::unique_lock<std::mutex> held(lock_);
        while (!stopping() && waiting_.empty() && !closing_) changed_.wait_for(held, poll_interval);
        if (stopping() || waiting_.empty()) return;
        next = std::move(waiting_.front());
        waiting_.pop_front();
      }
      const worker_answer answer = worker.ask(next.request);
      std::optional<outcome> result;
      if (answer.what != worker_answer::kind::not_started) result = read_(next.what, answer);
      std::unique_lock<std::mutex> held(lock_);
      ready_.emplace(next.number, entry{std::move(next.what), std::move(result)});
      hand_over_ready(held);
    }
  }

  // One thread hands over at a time, so that outcomes keep their order;
  // others leave theirs to it. The lock is not held while an outcome is
  // handed over: the drivers go on meanwhile.
  void hand_over_ready(std::unique_lock<std::mutex>& held) {
    if (handing_over_) return;
    handing_over_ = true;
    for (;;) {
      std::vector<entry> in_order;
      for (auto it = ready_.begin(); it != ready_.end() && it->first == next_handed_over_;
           it = ready_.erase(it), ++next_handed_over_)
        in_order.push_back(std::move(it->second));
      if (in_order.empty()) break;
      held.unlock();
      for (const entry& e : in_order)
        if (e.result) deliver_(e.what, *e.result);
      held.lock();
    }
    handing_over_ = false;
    changed_.notify_all();
  }

  const int jobs_;
  const interpret read_;
  const deliver deliver_;
  std::mutex lock_;
  std::condition_variable changed_;
  std::deque<job> waiting_;
  std::map<long long, entry> ready_;
  long long next_number_ = 0;
  long long next_handed_over_ = 0;
  bool closing_ = false;
  bool handing_over_ = false;  // a thread is handing outcomes over
  std::vector<std::thread> drivers_;
};

}  // namespace cdmg2csv::workers
