#pragma once

namespace cdmg2csv::volumes {

/// A worker of cdmg2csv-volumes: converts the volumes its standard input
/// asks for, one after another in this process, and answers each on its
/// standard output. A failed volume is an answer, not an end: its reason
/// comes back and the worker goes on. An interrupt or termination request
/// ends it by the signal's own action; the program removes what a volume
/// cut short left. Returns the exit status once its input ends.
int serve_volumes();

}  // namespace cdmg2csv::volumes
