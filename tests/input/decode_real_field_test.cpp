// The field decoder against hand-worked cases. Expected values are the
// decimal the field denotes, rounded to double and then to float, written
// as float literals (which round the same way for these short decimals).
#include "input/decode_real_field.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>

namespace cdmg2csv {
namespace {

struct accepted {
  const char* text;  // the rest of the record from the field's start
  float value;
  std::size_t consumed;
};

// Width 10, 4 implied decimals, as in the data records.
const accepted accepted_cases[] = {
    {"     12345", 1.2345f, 10},
    {"  1.5E+02 ", 150.0f, 10},
    {" -1.5-2   ", -0.015f, 10},
    {"  1.0D3   ", 1000.0f, 10},
    {"  1.0d-3  ", 0.001f, 10},
    {"  1.0e3   ", 1000.0f, 10},
    {"  1 2.5   ", 12.5f, 10},
    {" +        ", 0.0f, 10},
    {" -        ", 0.0f, 10},
    {"    .     ", 0.0f, 10},
    {"          ", 0.0f, 10},
    {"", 0.0f, 0},  // at the terminator at once
    {"   -0.0127", -0.0127f, 10},
    {"    0.0000", 0.0f, 10},
    {"   -0.0000", -0.0f, 10},
    {"      12-3", 1.2e-6f, 10},  // implied decimals, then the exponent
    {"   1.5E 2 ", 150.0f, 10},   // blanks inside the exponent
    {"   1.5E2 1", 1.5e21f, 10},  // exponent digits spread over the field
    {"   - 5    ", -0.0005f, 10},
    {"0000012345", 1.2345f, 10},  // leading zeros carry no weight
    {"9999999999", 999999.9999f, 10},
    {"1.5,2.5", 1.5f, 4},  // a comma ends the field, and is taken
    {",2.5", 0.0f, 1},
    {"   3.25", 3.25f, 7},              // ends at the terminator, not taken
    {"   4.75   and more", 4.75f, 10},  // later columns belong to the next field
    {"  .5      ", 0.5f, 10},
    {"  5.      ", 5.0f, 10},
    {"   +.5E+1 ", 5.0f, 10},
    {"  E5      ", 0.0f, 10},  // no mantissa digit: zero whatever follows
    {"  1.0E+39 ", std::numeric_limits<float>::infinity(), 10},
    {" -1.0E+39 ", -std::numeric_limits<float>::infinity(), 10},
    {" 1.0E99999", std::numeric_limits<float>::infinity(), 10},
    {" 1.0E-9999", 0.0f, 10},
    {"  1.0E-45 ", 1.4e-45f, 10},  // the smallest subnormal float
};

TEST(DecodeField, AcceptedFields) {
  for (const accepted& c : accepted_cases) {
    SCOPED_TRACE(c.text);
    const field_result r = decode_field(c.text, false, 10, 4);
    EXPECT_EQ(field_error::none, r.error);
    EXPECT_EQ(c.consumed, r.consumed);
    // Bit patterns, so that a wrong rounding or a lost sign of zero shows.
    EXPECT_EQ(std::bit_cast<std::uint32_t>(c.value), std::bit_cast<std::uint32_t>(r.value))
        << "expected " << c.value << ", got " << r.value;
  }
}

// Fields that a direct decimal-to-float conversion rounds differently: the
// value goes to double first, and that double is then rounded to float.
TEST(DecodeField, RoundsThroughDouble) {
  // 1.00000005960464478 lies just above the halfway point between the
  // floats 1 and 1 + 2^-23; as a double it becomes exactly that halfway
  // point, which then rounds to even: 1.
  const field_result r = decode_field("1.00000005960464478", false, 19, 0);
  ASSERT_EQ(field_error::none, r.error);
  EXPECT_EQ(1.0f, r.value);
}

struct rejected {
  const char* text;
  field_error error;
  std::size_t column;  // 1-based, within the field
};

const rejected rejected_cases[] = {
    {"    1.0X  ", field_error::unexpected_character, 8},
    {"   1.0\t   ", field_error::unexpected_character, 7},
    {"   1.0.5  ", field_error::unexpected_character, 7},
    {"   1.5E   ", field_error::unexpected_character, 11},  // letter without digits
    {"   12.345E", field_error::unexpected_character, 11},  // letter in the last column
    {"   1.5E+  ", field_error::unexpected_character, 11},
    {"   1.5-   ", field_error::unexpected_character, 11},  // bare exponent sign
    {"   1.5E2. ", field_error::unexpected_character, 9},   // after the exponent digits
    {"   1.5E2E ", field_error::unexpected_character, 9},
    {"   1.5E2- ", field_error::unexpected_character, 9},
    {"   1.5E,  ", field_error::unexpected_character, 9},  // comma ends it first
    {"    X     ", field_error::unexpected_character, 5},
    {"   1.0\r   ", field_error::unexpected_character, 7},  // CR not before LF
};

TEST(DecodeField, RejectedFields) {
  for (const rejected& c : rejected_cases) {
    SCOPED_TRACE(c.text);
    const field_result r = decode_field(c.text, false, 10, 4);
    EXPECT_EQ(c.error, r.error);
    EXPECT_EQ(c.column, r.column);
  }
}

TEST(DecodeField, EndOfFileInsideTheField) {
  struct eof_case {
    const char* text;
    field_error error;
  };
  const eof_case cases[] = {
      {"", field_error::end_of_file},
      {"   1.5", field_error::end_of_file},
      {"   1.5,", field_error::none},     // ended by its comma first
      {"    1.0000", field_error::none},  // all ten columns came
      {"   1.0X", field_error::unexpected_character},
  };
  for (const eof_case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(c.error, decode_field(c.text, true, 10, 4).error);
  }
}

}  // namespace
}  // namespace cdmg2csv
