#pragma once

#include <cstddef>

namespace cdmg2csv {

/// Gives the memory a run fills its pages at once, rather than a fault at a
/// time as the run first touches it: the store (`store`, `size` bytes), the
/// file buffer and the kernels' tables. Harmless where the system cannot.
/// Once a process.
void prepare_run_memory(void* store, std::size_t size);

}  // namespace cdmg2csv
