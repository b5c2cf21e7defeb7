// The V1 (uncorrected) layout: first line "Uncorrected accelerogram data",
// one acceleration series per channel after its count line
// (" 13200 Accelerogram points at 200 pts/sec in units of g .  Format: (8f9.6)"),
// the peak stated as "Max  =   .079 g , at  30.590 sec.".

#include "volumes/read_counted.h"
#include "volumes/read_headers.h"
#include "volumes/readers.h"
#include "volumes/volume_constants.h"
#include "volumes/volume_text.h"

namespace cdmg2csv::volumes {
namespace {

// A V1 channel holds one series.
constexpr series_kind v1_series[] = {series_kind::acceleration};

void find_v1_peaks(channel& c) {
  for (data_series& s : c.series) {
    if (s.kind == series_kind::acceleration) s.peak = find_stated_peak(c, max_label);
  }
}

}  // namespace

bool is_v1(std::string_view head) {
  return starts_with_word(head, v1_first_line) && has_count_line(head);
}

volume_error read_v1(const text_lines& lines, volume& v) {
  return read_counted_channels(lines, v, v1_series, find_v1_peaks);
}

}  // namespace cdmg2csv::volumes
