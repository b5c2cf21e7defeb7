#include "run/signals.h"

#include <csignal>
#include <string_view>

#include "constants.h"
#include "io/system.h"
#include "io/unit11.h"

namespace cdmg2csv {
namespace {

struct signal_message {
  int signal;
  std::string_view text;
};

constexpr signal_message messages[] = {
    {SIGINT, interrupt_line},
    {SIGTERM, termination_line},
    {SIGFPE, "Floating Exception\n"},
    {SIGABRT, "IOT Trap\n"},
};

// Only async-signal-safe calls from here on: write, ftruncate, close,
// sigaction, raise and _exit. The handler ends the run itself, wherever the
// program waits: in an open, a read, or a write into a full pipe.
extern "C" void on_signal(int sig) {
  sys::wait_for_table_write();
  for (const signal_message& m : messages) {
    if (m.signal != sig) continue;
    sys::write_text(sys::stderr_fd, m.text);
  }
  close_open_files();
  if (sig == SIGINT || sig == SIGTERM) sys::exit_now(exit_interrupted);
  // Delivered with its default action once this handler returns.
  sys::raise_by_default(sig);
}

}  // namespace

void install_signal_handlers() {
  for (const signal_message& m : messages) {
    if (m.signal == SIGINT && sys::signal_ignored(SIGINT)) continue;
    sys::install_handler(m.signal, on_signal);
  }
  sys::report_write_signals_as_errors();
}

}  // namespace cdmg2csv
