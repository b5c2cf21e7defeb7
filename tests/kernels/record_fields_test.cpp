// The record kernels, each on the same cases: which fields they take, and
// that they give each the value the general grammar gives.
#include "kernels/record_fields.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <random>
#include <string>

#include "input/decode_real_field.h"
#include "support/kernel_paths.h"
#include "kernels/kernels.h"

namespace cdmg2csv {
namespace {

// A record's text with the room after it that the decoder reads.
struct padded_record {
  char text[record_fields_reach + 80] = {};
  explicit padded_record(const std::string& record) { record.copy(text, sizeof text); }
};

constexpr unsigned all_fields = (1u << fields_per_record) - 1;

// Decodes the record and checks every field taken against the general
// grammar, to the bit, and that a field after fields all taken starts where
// the general grammar ends the one before. Returns the mask of fields taken.
unsigned decode_and_check(const std::string& record, int count = fields_per_record) {
  const padded_record r(record);
  float values[fields_per_record];
  record_fields fields;
  fields.values = values;
  // Starts left from before would be far off: every one used must be set.
  std::fill(std::begin(fields.start), std::end(fields.start), 1u << 30);
  kernels().decode_record_fields(r.text, count, fields);
  std::size_t at = 0;   // where the general grammar has the field start
  bool in_step = true;  // while every field before it is taken
  for (int j = 0; j < count; ++j) {
    const std::size_t start = field_start(fields, j);
    if (in_step) {
      EXPECT_EQ(at, start) << "field " << j;
    }
    const std::string field = record.substr(std::min(start, record.size()), field_width);
    SCOPED_TRACE("field \"" + field + "\"");
    const field_result general = decode_field(field, false, field_width, implied_decimals);
    at = start + general.consumed;
    const bool taken = ((fields.taken >> j) & 1) != 0;
    in_step = in_step && taken;
    if (!taken) continue;
    EXPECT_EQ(field_error::none, general.error);
    EXPECT_EQ(general.consumed, fields.consumed[j]);
    EXPECT_EQ(std::bit_cast<std::uint32_t>(general.value),
              std::bit_cast<std::uint32_t>(fields.values[j]))
        << general.value << " " << fields.values[j];
  }
  return fields.taken;
}

using RecordFields = KernelPath;

// Every number the general grammar reads is taken, as long as its exponent
// has at most two digits and its value takes one exact operation; faults
// never are.
TEST_P(RecordFields, TakesEveryNumberOfFewExponentDigits) {
  struct form_case {
    const char* text;
    bool taken;
  };
  const form_case cases[] = {
      {"   -0.0127", true},  {"     12345", true},
      {"-1.234E+02", true},  {" 1.234d-03", true},
      {" -1.234-03", true},  {"  1.5+2   ", true},
      {"-123.4567 ", true},  {"    12345 ", true},
      {"          ", true},  {"    .5    ", true},
      {"  5.      ", true},  {" +1.5     ", true},
      {"1234567890", true},  {"123456789.", true},
      {".123456789", true},  {"   -0.0000", true},
      {"    1.5E+5", true},  {"     1.5e5", true},
      {"    1.5D-5", true},  {"   1.5E+05", true},
      {"  1 2.5   ", true},  {" -  5     ", true},
      {"   1.5E 2 ", true},  {"  1.5E+05 ", true},
      {"1.5,2.5   ", true},  {"-1.234,   ", true},
      {",         ", true},  {" -        ", true},
      {"  E5      ", true},  {"   .      ", true},
      {"    -.    ", true},  {"   --5    ", true},
      {"1.5E+123  ", false}, {"1.5E+123 4", false},
      {" 1.5E+123 ", false}, {"   1.5E123", false},
      {"   1.0X   ", false}, {"   1.0\t   ", false},
      {"   1.0.5  ", false}, {"   1.5E   ", false},
      {"   1.5E+  ", false}, {"  1.5EE5  ", false},
      {"  1.5E+-5 ", false}, {"  1.5-+5  ", false},
      {"  5-      ", false}, {"1.5E.5    ", false},
      {"  1,5E1   ", true},  {"   1.5E-30", false},  // beyond the exact powers: the general way
  };
  for (const form_case& c : cases) {
    SCOPED_TRACE(c.text);
    // The field in each place of a record of otherwise plain fields, with
    // blanks after them for those that a comma moves.
    for (int j = 0; j < fields_per_record; ++j) {
      std::string record(90, ' ');
      for (int k = 0; k < fields_per_record; ++k)
        record.replace(static_cast<std::size_t>(k * field_width), field_width,
                       k == j ? c.text : "    1.0000");
      const unsigned expected = c.taken ? all_fields : all_fields & ~(1u << j);
      EXPECT_EQ(expected, decode_and_check(record)) << "in place " << j;
    }
  }
}

// Random records in the forms of real files: all taken, all as the general
// grammar gives them.
TEST_P(RecordFields, AgreesWithTheGeneralGrammarOnRealForms) {
  std::mt19937 random(20261214);
  std::uniform_real_distribution<double> exponent(-6, 4);
  const char* formats[] = {"%10.4f", "%10.0f", "%10.3E", "%9.4f ", "%10.2f", "%10.1e", "%9.4f"};
  for (int k = 0; k < 50000; ++k) {
    std::string record;
    while (record.size() < 80) {
      const double magnitude = std::pow(10.0, exponent(random));
      const double v = random() % 2 ? magnitude : -magnitude;
      const char* format = formats[random() % std::size(formats)];
      char text[32];
      std::snprintf(text, sizeof text, format, format[3] == '0' ? v * 1e4 : v);
      std::string field = text;
      if (field.size() == 9)
        field = (random() % 2 ? " " : "") + field + (field.size() == 9 ? " " : "");
      if (field.size() == 10) record += field;
    }
    SCOPED_TRACE(record);
    ASSERT_EQ(all_fields, decode_and_check(record));
  }
}

// Random text from the characters fields are made of: whatever is taken is
// taken with the general grammar's value.
TEST_P(RecordFields, TakesNothingTheGeneralGrammarDecodesOtherwise) {
  std::mt19937 random(7);
  const std::string alphabet = "     0123456789..--+EeDd,x";
  unsigned taken_any = 0;
  for (int k = 0; k < 100000; ++k) {
    std::string record(80, ' ');
    for (char& c : record) c = alphabet[random() % alphabet.size()];
    // Half the fields with leading blanks, so that more are short enough
    // to be taken now and then.
    for (int j = 0; j < fields_per_record; ++j)
      if (random() % 2) {
        const std::size_t blanks = 1 + random() % 5;
        record.replace(static_cast<std::size_t>(j * field_width), blanks, blanks, ' ');
      }
    SCOPED_TRACE(record);
    taken_any |= decode_and_check(record);
    if (HasFailure()) return;
  }
  EXPECT_EQ(all_fields, taken_any);
}

TEST_P(RecordFields, LooksAtTheFirstCountFieldsOnly) {
  std::string record;
  for (int j = 0; j < fields_per_record; ++j) record += "    1.0000";
  EXPECT_EQ(0b111u, decode_and_check(record, 3));
  EXPECT_EQ(0u, decode_and_check(record, 0));
  // Fields that a comma moves, however few are looked at.
  const std::string moved = "  1.5,2.5,    3.5     " + record;
  for (int count = 1; count <= fields_per_record; ++count)
    EXPECT_EQ((1u << count) - 1, decode_and_check(moved, count)) << count;
}

INSTANTIATE_TEST_SUITE_P(Kernels, RecordFields, ::testing::ValuesIn(kernel_paths()),
                         kernel_path_name);

}  // namespace
}  // namespace cdmg2csv
