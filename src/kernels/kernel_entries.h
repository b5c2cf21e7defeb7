#pragma once

// The kernels' entries, for kernels.cpp to put in its tables. Nothing else
// includes this: the rest of the program reaches the kernels through
// kernels().

#include "kernels/kernels.h"

namespace cdmg2csv::kernel_entries {

void decode_record_fields_portable(const char* p, int count, record_fields& out) noexcept;
int lay_out_rows_portable(char* out, int first, int count, float time_step, const float* x,
                          const float* y, const float* z) noexcept;
// The memory each set of kernels fills as records come: its start, and its
// size in `size`.
void* portable_memory(std::size_t& size) noexcept;

#if defined(__x86_64__)
// Compiled for AVX2: to be called only where the processor runs it, and
// only after both starts.
void start_avx2() noexcept;
void start_row_layout_avx2() noexcept;
void decode_record_fields_avx2(const char* p, int count, record_fields& out) noexcept;
int lay_out_rows_avx2(char* out, int first, int count, float time_step, const float* x,
                      const float* y, const float* z) noexcept;
void* avx2_memory(std::size_t& size) noexcept;
#endif

}  // namespace cdmg2csv::kernel_entries
