#pragma once

#include "io/system.h"

namespace cdmg2csv {

/// Remembers a component file read in this run, by the identity of the
/// descriptor read, so that the table can be refused if it is the same file.
void remember_component(const sys::file_info& info);

/// Whether `info` is the identity of a component read in this run.
bool is_component(const sys::file_info& info);

/// Forgets the components remembered, for the next run.
void forget_components();

}  // namespace cdmg2csv
