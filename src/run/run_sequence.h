#pragma once

namespace cdmg2csv {

/// The whole conversion: banner and prompts, the three component names and
/// files, the output name and the table. Returns the exit status of a normal
/// end; every failure ends the process inside.
int run_sequence();

}  // namespace cdmg2csv
