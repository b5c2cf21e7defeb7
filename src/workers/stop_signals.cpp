#include "workers/stop_signals.h"

#include <atomic>

#include "io/process.h"
#include "io/system.h"
#include "workers/shared_options.h"

namespace cdmg2csv::workers {
namespace {

// Process ids, as the handler reads them: -1 for none. Windows passes no
// signal on, so that its handles need not fit.
volatile std::sig_atomic_t workers[max_jobs];

extern "C" void on_stop(int sig) {
  stop_run(sig);
}

}  // namespace

volatile std::sig_atomic_t stop_signal = 0;

void stop_run(int sig) noexcept {
  // A later signal, or the same stop seen again through a worker's end, is
  // not passed on a second time; the flag, lock-free, settles a handler
  // and a driver thread stopping at once.
  static std::atomic_flag stopped = ATOMIC_FLAG_INIT;
  if (stopped.test_and_set()) return;
  stop_signal = sig;
  for (const std::sig_atomic_t id : workers) sys::pass_signal(id, sig);
}

void install_stop_handlers() {
  for (volatile std::sig_atomic_t& id : workers) id = -1;
  for (const int sig : {SIGINT, SIGTERM}) {
    if (sig == SIGINT && sys::signal_ignored(SIGINT)) continue;
    sys::install_handler(sig, on_stop);
  }
  sys::report_write_signals_as_errors();
}

void register_worker(int slot, long long id) {
#ifdef _WIN32
  (void)id;
  workers[slot] = -1;
#else
  workers[slot] = static_cast<std::sig_atomic_t>(id);
#endif
}

}  // namespace cdmg2csv::workers
