/*
 * Builds the batch's one-line progress text from counts and elapsed seconds.
 */
#include "batch/progress.h"

#include <cmath>

namespace cdmg2csv::batch {

std::string progress_line(long long done, long long total, long long failed, double seconds) {
  std::string line = std::string(" ") + std::to_string(done);
  if (total >= 0) line += std::string("/") + std::to_string(total);
  line += std::string(" records, ") + std::to_string(failed) + " failed";
  if (seconds > 0 && done > 0) {
    const double rate = static_cast<double>(done) / seconds;
    line += std::string(", ") + std::to_string(std::lround(rate)) + " records/s";
    // A total of -1 is below any done, so the time left shows only with a known total. For 120 of
    // 1000 in 0.25 s, the rate is 480/s, and 880/480 rounds to 2 s left.
    if (total >= done)
      line += std::string(", ") +
              std::to_string(std::lround(static_cast<double>(total - done) / rate)) + " s left";
  }
  return line;
}

}  // namespace cdmg2csv::batch
