#pragma once

#include "types.h"

namespace cdmg2csv {

/// Writes the acceleration table to the file named by `name`: rows k = 1 to
/// nt of time (k - 1) * time_step and x, y, z at position k. An existing
/// file is opened for reading and writing and emptied at once, before any
/// row, so that however the run ends it never holds new rows followed by
/// old ones; else it is opened for reading only, which fails at the first
/// row, or at the close if it still holds old content; else it is created.
/// The name of a component read in this run, by any name or link, is
/// refused. Every failure, a failed write included, ends the run.
void write_table(const text_field& name, int nt, float time_step, const sample_array& x,
                 const sample_array& y, const sample_array& z);

}  // namespace cdmg2csv
