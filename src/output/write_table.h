#pragma once

#include "types.h"

namespace cdmg2csv {

/// Writes the acceleration table to the file named by `name`: rows k = 1 to
/// nt of time (k - 1) * time_step and x, y, z at position k, over any old content
/// from the start of the file, which is then cut after the last row. An
/// existing file is opened for reading and writing, else for reading only
/// (and then fails at its first row or at the cut), else created. Every
/// failure, a failed write included, ends the run.
void write_table(const text_field& name, int nt, float time_step, const sample_array& x,
                 const sample_array& y, const sample_array& z);

}  // namespace cdmg2csv
