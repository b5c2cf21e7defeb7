#pragma once

namespace cdmg2csv::batch {

/// A worker of the batch converter: converts the records its standard input
/// asks for, one after another in this process, each as cdmg2csv would in
/// the record's folder with the record's four names and a store at zero, and
/// answers each on its standard output. Console lines go nowhere. A record
/// that fails ends the process through the failure routine, its diagnostic on
/// standard error, as cdmg2csv ends; so does an interrupt or termination
/// request. Returns the exit status once its input ends.
int serve_records();

}  // namespace cdmg2csv::batch
