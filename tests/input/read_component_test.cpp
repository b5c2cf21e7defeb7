// Reading a component: whatever mix of field forms its records hold, the
// samples are those of decoding each record's fields one by one with the
// general decoder, to the bit. This guards how fields taken all at once are
// merged with those taken one by one: after a comma, on a short line, in a
// long one, across the read buffer's refills.
#include "input/read_component.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "input/decode_real_field.h"

namespace cdmg2csv {
namespace {

sample_array samples;

// Fields in the forms of real and worn files, and some odd ones.
std::string random_field(std::mt19937& random) {
  const double magnitude = std::pow(10.0, std::uniform_real_distribution<>(-5, 4)(random));
  const double v = random() % 2 ? magnitude : -magnitude;
  char text[64];
  switch (random() % 12) {
    case 0: std::snprintf(text, sizeof text, "%10.3E", v); break;
    case 1: std::snprintf(text, sizeof text, "%10.0f", std::round(v * 1e4)); break;
    case 2: std::snprintf(text, sizeof text, "%9.4f ", v); break;
    case 3: std::snprintf(text, sizeof text, "%.3f,", v); break;  // ends early at its comma
    case 4: std::snprintf(text, sizeof text, "          "); break;
    case 5:  // a D exponent
      std::snprintf(text, sizeof text, "%10.3E", v);
      *std::strchr(text, 'E') = 'D';
      break;
    case 6: std::snprintf(text, sizeof text, " %9.2e", v * 1e-30); break;  // beyond exact powers
    case 7: std::snprintf(text, sizeof text, "%10.1E", v * 1e25); break;
    default: std::snprintf(text, sizeof text, "%10.4f", v); break;
  }
  const std::string s = text;
  return s.size() > 10 ? s.substr(0, 10) : s;
}

// The samples of one record, field by field with the general decoder; on
// the last line of a file without a line end, as far as its whole fields go.
void decode_record_by_fields(const std::string& line, bool at_end, std::vector<float>& out) {
  std::size_t at = 0;
  for (int j = 0; j < fields_per_record; ++j) {
    const std::string rest = at < line.size() ? line.substr(at) : "";
    const field_result r = decode_field(rest, at_end, field_width, implied_decimals);
    if (at_end && r.error == field_error::end_of_file) return;
    ASSERT_EQ(field_error::none, r.error) << line;
    out.push_back(r.value);
    at += r.consumed;
  }
}

TEST(ReadComponent, SamplesAreThoseOfTheFieldsOneByOne) {
  std::mt19937 random(20261215);
  for (int round = 0; round < 20; ++round) {
    std::string text;
    for (int k = 1; k <= 39; ++k) text += "HEADER LINE " + std::to_string(k) + "\r\n";
    std::vector<float> expected;
    const int records = 500 + static_cast<int>(random() % 2000);
    for (int r = 0; r < records; ++r) {
      std::string line;
      const int fields = random() % 10 == 0 ? static_cast<int>(random() % 9) : fields_per_record;
      for (int j = 0; j < fields; ++j) line += random_field(random);
      if (fields == fields_per_record && random() % 20 == 0)
        line += "  trailing text beyond the eight fields";
      // Now and then the file ends without the last record's line end,
      // so that what follows its data in the read buffer is stale.
      const bool ends_file = r == records - 1 && round % 2 == 1;
      decode_record_by_fields(line, ends_file, expected);
      text += line + (ends_file ? "" : random() % 2 ? "\r\n" : "\n");
    }
    char path[] = "/tmp/cdmg2csv-read-component-XXXXXX";
    const int fd = mkstemp(path);
    ASSERT_GE(fd, 0);
    close(fd);
    std::ofstream(path, std::ios::binary) << text;
    text_field name;
    name.fill(' ');
    std::string(path).copy(name.data(), name.size());

    testing::internal::CaptureStdout();
    const int nt = read_component(name, samples);
    testing::internal::GetCapturedStdout();
    std::remove(path);

    // A last record without its line end is stored, not counted.
    const int counted = round % 2 == 1 ? records - 1 : records;
    ASSERT_EQ(fields_per_record * counted - fields_per_record, nt);
    for (std::size_t k = 0; k < expected.size(); ++k)
      ASSERT_EQ(std::bit_cast<std::uint32_t>(expected[k]), std::bit_cast<std::uint32_t>(samples[k]))
          << "sample " << k + 1 << ": " << expected[k] << " read as " << samples[k];
  }
}

}  // namespace
}  // namespace cdmg2csv
