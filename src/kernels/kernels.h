#pragma once

#include <cstddef>

#include "kernels/record_fields.h"

// The program's fast paths, one table of them per kind of processor, chosen
// once from the processor's features: the AVX2 kernels where the processor
// runs AVX2, the portable ones everywhere else. The kernels make no system
// calls and give the results of the general ways they stand in for, to the
// bit; what they cannot do they leave to those ways.

namespace cdmg2csv {

struct kernel_table {
  const char* name;  // "avx2" or "portable"

  /// Decodes the data record at p: of its first `count` fields, each over
  /// field_width columns whatever they hold, every field in one of the forms
  /// the general decoder reads whose value takes at most one exact IEEE
  /// operation, with the general decoder's value and columns taken. Fields
  /// start at their columns, unless a comma stands in one of them: then each
  /// starts where the general decoder ends the one before (field_start).
  /// Fields not taken, faults included, are left to the general decoder.
  /// Reads up to record_fields_reach bytes from p.
  void (*decode_record_fields)(const char* p, int count, record_fields& out) noexcept;

  /// Lays out the table rows of index first, first + 1, ... (from 0) at
  /// out, row_length bytes each, exactly as render_row does, as long as the
  /// kernel's tables cover the row's values; returns how many rows it laid
  /// out, at most `count`. It stops at the first row it does not cover,
  /// whose bytes it may have written in part. Row i's time is
  /// i * time_step in single precision, below 999.
  int (*lay_out_rows)(char* out, int first, int count, float time_step, const float* x,
                      const float* y, const float* z) noexcept;

  /// Memory the kernels fill as records come, which a run may give its
  /// pages at once: its start, and its size in `size`.
  void* (*memory)(std::size_t& size) noexcept;
};

/// The kernels of this processor, chosen at the program's start.
const kernel_table& kernels() noexcept;

/// For tests and benches only: the portable kernels from now on, or
/// (false) this processor's own again. The program never calls it; nothing
/// configures which kernels it runs.
void use_portable_kernels(bool portable) noexcept;

}  // namespace cdmg2csv
