#pragma once

#include <csignal>

namespace cdmg2csv::batch {

/// The interrupt or termination request that asked the batch to stop, or 0.
extern volatile std::sig_atomic_t stop_signal;

/// Installs the batch's handlers: an interrupt or termination request stops
/// the batch, which starts no new record, and is passed on to every worker
/// registered, which ends its record as cdmg2csv ends on that signal. An
/// interrupt ignored at start stays ignored. A write into a pipe whose reader
/// has gone fails instead of ending the batch.
void install_batch_signal_handlers();

/// Registers the worker in `slot` (one per conversion at once), or with -1
/// unregisters it, for the handlers to pass signals on to.
void register_worker(int slot, long long id);

}  // namespace cdmg2csv::batch
