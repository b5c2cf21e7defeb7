#pragma once

namespace cdmg2csv {

/// Writes the table rows waiting in unit11_buffer to unit 11. A pipe that is
/// full is waited on with signals accepted, so that an interrupt ends even a
/// run whose reader stopped; each write to a pipe carries whole rows that the
/// pipe takes whole. A failed write ends the run.
void flush_table();

}  // namespace cdmg2csv
