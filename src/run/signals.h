#pragma once

namespace cdmg2csv {

/// Installs the handlers for interrupt, termination request, floating-point
/// exception and abort. An interrupt ignored at start stays ignored. Each
/// handler writes its one-line message to standard error and ends unit 11 as
/// a normal end would; interrupt and termination then exit with status 1,
/// the other two end the process by their own signal. A write beyond the
/// file-size limit, or into a pipe whose reader has gone, becomes an error
/// rather than a kill.
void install_signal_handlers();

}  // namespace cdmg2csv
