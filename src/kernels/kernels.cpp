#include "kernels/kernels.h"

#include <atomic>

#include "kernels/kernel_entries.h"

namespace cdmg2csv {
namespace {

constexpr kernel_table portable_table{"portable", kernel_entries::decode_record_fields_portable,
                                      kernel_entries::lay_out_rows_portable,
                                      kernel_entries::portable_memory};

#if defined(__x86_64__)
constexpr kernel_table avx2_table{"avx2", kernel_entries::decode_record_fields_avx2,
                                  kernel_entries::lay_out_rows_avx2, kernel_entries::avx2_memory};

// The AVX2 kernels, once they are ready to run.
const kernel_table& avx2_kernels() {
  static const bool started =
      (kernel_entries::start_avx2(), kernel_entries::start_row_layout_avx2(), true);
  (void)started;
  return avx2_table;
}
#endif

// What the processor runs, read here and nowhere else.
const kernel_table& best_kernels() {
#if defined(__x86_64__)
  __builtin_cpu_init();
  if (__builtin_cpu_supports("avx2")) return avx2_kernels();
#endif
  return portable_table;
}

// The portable kernels until the program starts, then the best: a call
// before that, from another file's start, is served all the same.
constinit std::atomic<const kernel_table*> chosen{&portable_table};
const bool chosen_at_start = (chosen.store(&best_kernels(), std::memory_order_relaxed), true);

}  // namespace

const kernel_table& kernels() noexcept {
  return *chosen.load(std::memory_order_relaxed);
}

void use_portable_kernels(bool portable) noexcept {
  chosen.store(portable ? &portable_table : &best_kernels(), std::memory_order_relaxed);
}

}  // namespace cdmg2csv
