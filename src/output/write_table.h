#pragma once

#include <string_view>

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

/// How the batch converter writes its tables: with a `suffix`, every later
/// table whose file is new, or a regular file that could be written, goes
/// to a new file named with the suffix added, and the file named stays as it
/// was until the caller puts the new one in place; so a record that fails or
/// is interrupted leaves the old table, or none. Everything else is as
/// write_table does it: the name is checked against the components, and a
/// failure names it. A table that could not be written in place (read only,
/// a folder) is not staged, and fails as in place. An empty suffix writes
/// in place again.
void stage_tables(std::string_view suffix);

/// Whether the last table was written under its staged name.
bool last_table_staged();

}  // namespace cdmg2csv
