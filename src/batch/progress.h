#pragma once

#include <string>

namespace cdmg2csv::batch {

/// The one-line progress display, after one blank: " 120/1000 records,
/// 2 failed, 480 records/s, 2 s left". `total` is -1 when unknown; the rate
/// and the time left show once a record is done.
std::string progress_line(long long done, long long total, long long failed, double seconds);

}  // namespace cdmg2csv::batch
