#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "constants.h"
#include "io/process.h"
#include "io/system.h"
#include "version.h"
#include "workers/catalog_file.h"
#include "workers/shared_options.h"
#include "workers/stop_signals.h"
#include "workers/worker_pool.h"

// The one run of both archive programs, step by step; each program fills it
// with its items, their conversion and their report. A program is a type
// with:
//
//   using item = ...; using outcome = ...;
//   std::string_view name() const;     "cdmg2csv-batch"
//   std::string_view items() const;    "record": what it converts, in messages
//   int prepare();                     finds what to convert; -1 to go on, else
//                                      the exit status, having converted nothing
//   std::string catalog_header() const;
//   void begin(catalog_file* catalog); the catalog, open, or null
//   bool next(item& i);                the items, in their order
//   std::optional<outcome> settled(const item& i);   what it comes to without a worker
//   std::string request(const item& i);             what its worker is asked
//   void clean_up(const item& i, const worker_answer& a);
//                                      what a worker that ended inside it left
//   outcome outcome_of(const item& i, const worker_answer& a);
//   void deliver(const item& i, const outcome& o);  in the items' order
//   int finish(bool stopped);          the last words and the exit status
//
// The handlers of a stop come first, so that a stop at any moment is one.

namespace cdmg2csv::workers {

/// Ends a run that was not begun: the program's name and why, on standard
/// error; the misuse status.
inline int misuse(std::string_view program, std::string_view why) {
  sys::write_text(sys::stderr_fd, std::string(program) + ": " + std::string(why) + "\n");
  return exit_misuse;
}

/// Answers a command line that asks for no run: --help with `usage`,
/// --version, a worker's service by `serve`, a misuse. -1 where the run is
/// to go on.
template <class program_options>
int answer_request(const parsed_arguments<program_options>& p, std::string_view program,
                   std::string_view usage, int (*serve)()) {
  switch (p.what) {
    case request::help: sys::write_text(sys::stdout_fd, usage); return exit_normal;
    case request::version:
      sys::write_text(sys::stdout_fd, std::string(program) + " " + version + "\n");
      return exit_normal;
    case request::worker: return serve();
    case request::misuse: return misuse(program, p.error);
    case request::convert: break;
  }
  return -1;
}

/// Runs `p` with the options both programs take. `program_path` is how it
/// was started, for starting its workers where the system cannot say;
/// `errors_shown` whether its workers' standard error is shown as it comes.
template <class program>
int run_archive(program& p, const shared_options& o, std::string_view program_path,
                bool errors_shown) {
  install_stop_handlers();
  // A stop before the first item: nothing begun, and an old catalog left as
  // it is.
  const auto stopped_before_any = [&p] {
    sys::write_text(sys::stderr_fd, std::string(p.name()) + ": interrupted; no " +
                                        std::string(p.items()) + " was converted\n");
    return exit_interrupted;
  };
  if (const int status = p.prepare(); status >= 0) return status;
  if (stop_signal != 0) return stopped_before_any();
  catalog_file catalog;
  if (!o.catalog.empty()) {
    if (const std::string why = catalog.open(o.catalog, p.catalog_header()); !why.empty())
      return stop_signal == 0 ? misuse(p.name(), why) : stopped_before_any();
  }
  p.begin(o.catalog.empty() ? nullptr : &catalog);
  std::string worker = sys::own_path();
  if (worker.empty()) worker = program_path;
  {
    using item = typename program::item;
    using outcome = typename program::outcome;
    const auto interpret = [&p](const item& i, const worker_answer& a) {
      if (a.what != worker_answer::kind::answered) p.clean_up(i, a);
      return p.outcome_of(i, a);
    };
    worker_pool<item, outcome> pool(
        jobs_of(o), worker, "--worker", interpret,
        [&p](const item& i, const outcome& done) { p.deliver(i, done); }, errors_shown);
    for (item i; stop_signal == 0 && p.next(i);) {
      const std::optional<outcome> known = p.settled(i);
      if (!(known ? pool.settle(i, *known) : pool.convert(i, p.request(i)))) break;
    }
    pool.finish();
  }
  return p.finish(stop_signal != 0);
}

}  // namespace cdmg2csv::workers
