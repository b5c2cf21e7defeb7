// What starting other programs does alike on every system.
#include "io/process.h"

#include <initializer_list>

#include "io/system.h"

namespace cdmg2csv::sys {

void close_child_pipes(child& c) {
  for (int* fd : {&c.input, &c.output, &c.errors}) {
    if (*fd >= 0) (void)close(*fd);
    *fd = -1;
  }
}

}  // namespace cdmg2csv::sys
