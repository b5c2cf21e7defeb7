// The V2 (corrected) layout: first line "Corrected accelerogram",
// acceleration, velocity and displacement per channel, each after its count
// line (" 12000 points of accel data equally spaced at  .005 sec, in cm/sec2.
// (8f10.6)"), peaks stated as "Peak acceleration =  77.280  cm/sec/sec  at
// 30.585  sec.", one line per series.

#include "volumes/read_counted.h"
#include "volumes/read_headers.h"
#include "volumes/readers.h"
#include "volumes/volume_constants.h"
#include "volumes/volume_text.h"

namespace cdmg2csv::volumes {
namespace {

// A V2 channel holds three series, in this order.
constexpr series_kind v2_series[] = {series_kind::acceleration, series_kind::velocity,
                                     series_kind::displacement};

void find_v2_peaks(channel& c) {
  for (data_series& s : c.series) {
    // peak_labels stand in the order of series_kind.
    s.peak = find_stated_peak(c, peak_labels[static_cast<std::size_t>(s.kind)]);
  }
}

}  // namespace

bool is_v2(std::string_view head) {
  return starts_with_word(head, v2_first_line);
}

volume_error read_v2(const text_lines& lines, volume& v) {
  return read_counted_channels(lines, v, v2_series, find_v2_peaks);
}

}  // namespace cdmg2csv::volumes
