// The one-pass decoder of the common field forms: which fields it takes, and
// that it gives each the value the general grammar gives.
#include "input/common_fields.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <cstdio>
#include <random>
#include <string>

#include "input/decode_real_field.h"

namespace cdmg2csv {
namespace {

// The field with the room after it that the decoder reads.
struct padded_field {
  char text[48] = {};
  explicit padded_field(const std::string& field) { field.copy(text, sizeof text); }
};

TEST(CommonFields, TakesTheCommonFormsAndNothingElse) {
  if (!common_fields_supported()) GTEST_SKIP() << "no SSSE3: every field takes the general way";
  struct form_case {
    const char* text;
    bool taken;
  };
  const form_case cases[] = {
      {"   -0.0127", true},  {"     12345", true},  {"-1.234E+02", true},  {" 1.234d-03", true},
      {"-123.4567 ", true},  {"          ", true},  {"  1 2.5   ", true},  {" -  5     ", true},
      {"   1.5E 2 ", true},  {"    .5    ", true},  {"  5.      ", true},  {" +1.5     ", false},
      {" -1.5-2   ", false}, {"1.5,2.5   ", false}, {"   1.0X   ", false}, {"   1.0\t   ", false},
      {"   1.0.5  ", false}, {"   1.5E   ", false}, {" -        ", false}, {"  E5      ", false},
      {"123456789.", false},  // nine digits
  };
  for (const form_case& c : cases) {
    SCOPED_TRACE(c.text);
    const padded_field f(c.text);
    float value = -1;
    ASSERT_EQ(c.taken ? 1 : 0, decode_common_fields(f.text, 1, 10, 4, &value));
    if (!c.taken) continue;
    // The same value, to the bit, as the general grammar gives at a width
    // the one-pass decoder never takes.
    const field_result general = decode_field(c.text, false, 11, 4);
    ASSERT_EQ(field_error::none, general.error);
    EXPECT_EQ(std::bit_cast<std::uint32_t>(general.value), std::bit_cast<std::uint32_t>(value));
  }
}

// Random fields in the forms of real files, all taken, all as the general
// grammar gives them.
TEST(CommonFields, AgreesWithTheGeneralGrammar) {
  if (!common_fields_supported()) GTEST_SKIP() << "no SSSE3: every field takes the general way";
  std::mt19937 random(20261214);
  std::uniform_real_distribution<double> exponent(-6, 4);
  const char* formats[] = {"%10.4f", "%10.0f", "%10.3E", "%9.4f ", "%10.2f", "%10.1e"};
  for (int k = 0; k < 200000; ++k) {
    const double magnitude = std::pow(10.0, exponent(random));
    const double v = random() % 2 ? magnitude : -magnitude;
    char text[32];
    const char* format = formats[random() % std::size(formats)];
    std::snprintf(text, sizeof text, format, format[3] == '0' ? v * 1e4 : v);
    if (std::string(text).size() != 10) continue;
    SCOPED_TRACE(text);
    const padded_field f(text);
    float value;
    ASSERT_EQ(1, decode_common_fields(f.text, 1, 10, 4, &value));
    const field_result general = decode_field(text, false, 11, 4);
    ASSERT_EQ(std::bit_cast<std::uint32_t>(general.value), std::bit_cast<std::uint32_t>(value));
  }
}

TEST(CommonFields, StopsAtTheFirstFieldInAnotherForm) {
  if (!common_fields_supported()) GTEST_SKIP() << "no SSSE3: every field takes the general way";
  const padded_field line("    1.0000    2.0000  1.5-2     4.0000");
  float values[4] = {};
  EXPECT_EQ(2, decode_common_fields(line.text, 4, 10, 4, values));
  EXPECT_EQ(1.0f, values[0]);
  EXPECT_EQ(2.0f, values[1]);
}

}  // namespace
}  // namespace cdmg2csv
