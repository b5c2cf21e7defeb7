#pragma once

#include <condition_variable>
#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "batch/record_outcome.h"
#include "batch/record_walk.h"
#include "batch/worker_protocol.h"

namespace cdmg2csv::batch {

/// Converts records in long-lived worker processes, copies of the batch
/// program, `jobs` at a time, and hands each outcome over in the order the
/// records were given, whatever order they finish in. A worker converts
/// record after record in-process; one that fails a record ends through the
/// failure routine, as cdmg2csv does, and a new one takes its place.
class worker_pool {
 public:
  using deliver = std::function<void(const found_record&, const record_outcome&)>;

  worker_pool(int jobs, std::string program, deliver on_outcome);
  ~worker_pool();
  worker_pool(const worker_pool&) = delete;
  worker_pool& operator=(const worker_pool&) = delete;

  /// Queues a record. Waits while many records wait to be handed over, so
  /// that memory stays bounded. False, and nothing queued, once the batch
  /// is asked to stop.
  bool convert(const found_record& where, const record_request& request);

  /// An outcome known without converting, handed over in its place; waits
  /// as convert does. False, and nothing kept, once the batch is asked to
  /// stop.
  bool settle(const found_record& where, const record_outcome& outcome);

  /// Waits for every record queued and hands over the rest; after a stop,
  /// only those that finished.
  void finish();

 private:
  struct job {
    long long number;
    found_record where;
    record_request request;
  };
  void drive(int slot);
  bool wait_for_room(std::unique_lock<std::mutex>& held);  // false once stopping
  void hand_over_ready(std::unique_lock<std::mutex>& held);
  void hand_over(const found_record& where, const record_outcome& outcome);
  bool stopping() const;

  const int jobs_;
  const std::string program_;
  const deliver deliver_;
  std::mutex lock_;
  std::condition_variable changed_;
  std::deque<job> waiting_;
  std::map<long long, std::pair<found_record, record_outcome>> ready_;
  long long next_number_ = 0;
  long long next_handed_over_ = 0;
  bool closing_ = false;
  bool handing_over_ = false;  // a thread is handing outcomes over
  std::vector<std::thread> drivers_;
};

}  // namespace cdmg2csv::batch
