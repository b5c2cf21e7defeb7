#pragma once

#include <csignal>

namespace cdmg2csv::workers {

/// The interrupt or termination request that asked the batch to stop, or 0.
extern volatile std::sig_atomic_t stop_signal;

/// Installs the batch's handlers: an interrupt or termination request stops
/// the batch (see stop_run). An interrupt ignored at start stays ignored.
/// A write into a pipe whose reader has gone fails instead of ending the
/// batch. Installed before anything is written, so that a stop at any
/// moment is a stop.
void install_stop_handlers();

/// Stops the batch by `sig`, once: the first stop is kept in stop_signal
/// and passed on to every worker registered, which ends its record as
/// cdmg2csv ends on that signal; no record starts after it. The handlers
/// call it, and so does a driver that sees a worker ended by a stop sent to
/// it alone. Async-signal-safe.
void stop_run(int sig) noexcept;

/// Registers the worker in `slot` (one per conversion at once), or with -1
/// unregisters it, for the handlers to pass signals on to.
void register_worker(int slot, long long id);

}  // namespace cdmg2csv::workers
