/*
 * Prefaults the store, the unit 11 buffer and the kernels' tables through sys::prepare_memory.
 */
#include "io/prepare_run_memory.h"

#include "io/system.h"
#include "io/unit11.h"
#include "kernels/kernels.h"

namespace cdmg2csv {

void prepare_run_memory(void* store, std::size_t size) {
  sys::prepare_memory(store, size);
  sys::prepare_memory(unit11_buffer, sizeof unit11_buffer);
  std::size_t kernels_size = 0;
  // The size arrives through the reference argument.
  void* const kernels_memory = kernels().memory(kernels_size);
  sys::prepare_memory(kernels_memory, kernels_size);
}

}  // namespace cdmg2csv
