#pragma once

// What the processor offers beyond the x86-64 baseline, read once.

namespace cdmg2csv {

/// Whether the processor runs AVX2, which the record decoder and the row
/// renderer use when it does; elsewhere their portable ways run, with the
/// same results. Set before main, the processor's features read first.
#if defined(__x86_64__)
inline const bool processor_has_avx2 = (__builtin_cpu_init(), __builtin_cpu_supports("avx2"));
#else
inline constexpr bool processor_has_avx2 = false;
#endif

}  // namespace cdmg2csv
