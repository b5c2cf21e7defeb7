#pragma once

#include <signal.h>

#include <ostream>

namespace cdmg2csv::testing {

/// A signal sent to the program and the message it must answer with.
struct signal_case {
  const char* name;
  int signal;
  const char* message;
};

inline constexpr signal_case interrupt{"interrupt", SIGINT, "Interrupt\n"};
inline constexpr signal_case termination{"termination", SIGTERM, "Killed\n"};

inline void PrintTo(const signal_case& c, std::ostream* os) {
  *os << c.name;
}

}  // namespace cdmg2csv::testing
