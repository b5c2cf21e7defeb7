#include "run/signals.h"

#include <unistd.h>

#include <csignal>
#include <string_view>

#include "constants.h"
#include "io/open_file.h"

namespace cdmg2csv {
namespace {

struct signal_message {
  int signal;
  std::string_view text;
};

constexpr signal_message messages[] = {
    {SIGINT, "Interrupt\n"},
    {SIGTERM, "Killed\n"},
    {SIGFPE, "Floating Exception\n"},
    {SIGABRT, "IOT Trap\n"},
};

// Only async-signal-safe calls from here on: write, ftruncate, close,
// sigaction, raise and _exit.
extern "C" void on_signal(int sig) {
  for (const signal_message& m : messages) {
    if (m.signal != sig) continue;
    long long ignored = 0;
    write_fully(STDERR_FILENO, m.text.data(), m.text.size(), ignored);
  }
  close_open_files();
  if (sig == SIGINT || sig == SIGTERM) _exit(exit_interrupted);
  struct sigaction dfl {};
  dfl.sa_handler = SIG_DFL;
  sigaction(sig, &dfl, nullptr);
  // Delivered with its default action once this handler returns.
  raise(sig);
}

}  // namespace

void install_signal_handlers() {
  struct sigaction sa {};
  sa.sa_handler = on_signal;
  sigfillset(&sa.sa_mask);
  for (const signal_message& m : messages) {
    if (m.signal == SIGINT) {
      struct sigaction current {};
      sigaction(SIGINT, nullptr, &current);
      if (current.sa_handler == SIG_IGN) continue;
    }
    sigaction(m.signal, &sa, nullptr);
  }
}

}  // namespace cdmg2csv
