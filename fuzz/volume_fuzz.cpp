// Fuzzes the volume readers of every family: reads the input as a volume,
// and for one read whole, makes each channel's catalog summary, table
// header and the sidecar. A located failure is an expected outcome; a
// crash, a sanitizer report, a failure without its location, or a channel
// whose series disagree in length with what was read, is a finding.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "volumes/channel_table.h"
#include "volumes/read_volume.h"
#include "volumes/sidecar_text.h"
#include "volumes/summarise_channel.h"

namespace {

[[noreturn]] void finding(const std::string& what) {
  std::fprintf(stderr, "%s\n", what.c_str());
  std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace cdmg2csv::volumes;
  auto bytes = std::make_shared<const std::string>(reinterpret_cast<const char*>(data), size);
  const read_result r = read_volume(bytes, "fuzz.v2c");
  if (failed(r.error)) {
    if (describe_error("fuzz.v2c", r.error).empty()) finding("a failure without a message");
    return 0;
  }
  for (const channel& c : r.value.channels) {
    if (c.series.empty()) finding("a channel without a series");
    for (const data_series& s : c.series)
      if (s.fields.size() != c.series.front().fields.size() && c.times.empty())
        finding("series of one channel that differ in length");
    (void)summarise_channel(r.value, c);
    (void)table_header(c);
  }
  (void)sidecar_text(r.value);
  return 0;
}
