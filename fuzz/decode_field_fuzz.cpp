// Fuzzes the field decoder and checks every input against a slow reference
// that shares none of its code: it cuts the field, matches the grammar on
// the text with the blanks removed, builds a decimal string and lets strtod
// round it, then rounds that double to float.
//
// Every decoder is checked: the general one field by field at 10 and 19
// columns, and each record kernel, which takes a record's fields in the
// common forms all at once: the portable one, and this processor's own
// where it is another, on the text as a data record.
//
// Input: byte 0 chooses whether the text ends at the end of the file (bit 0)
// and the implied decimals (bits 1-3); the rest is the record text.
#include <algorithm>
#include <bit>
#include <cctype>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "input/decode_real_field.h"
#include "kernels/kernels.h"

namespace {

using cdmg2csv::field_error;

struct reference_result {
  field_error error;
  std::size_t consumed;
  float value;
};

bool digits_only(const std::string& s) {
  for (const char c : s)
    if (!std::isdigit(static_cast<unsigned char>(c))) return false;
  return true;
}

enum class shape { number, bad_character, unfinished_exponent };

// Matches int [. frac] [exponent] on the field's text after its sign, blanks
// removed; fills the decimal it denotes.
shape match(const std::string& body, int decimals, std::string& mantissa, long long& power) {
  std::size_t k = 0;
  while (k < body.size() && std::isdigit(static_cast<unsigned char>(body[k]))) ++k;
  mantissa = body.substr(0, k);
  bool point = false;
  std::size_t fraction_digits = 0;
  if (k < body.size() && body[k] == '.') {
    point = true;
    const std::size_t start = ++k;
    while (k < body.size() && std::isdigit(static_cast<unsigned char>(body[k]))) ++k;
    fraction_digits = k - start;
    mantissa += body.substr(start, fraction_digits);
  }
  long long exponent = 0;
  if (k < body.size()) {
    const std::string rest = body.substr(k);
    std::size_t j = 0;
    const bool letter = std::string("EeDd").find(rest[0]) != std::string::npos;
    if (letter) ++j;
    bool exponent_negative = false;
    if (j < rest.size() && (rest[j] == '+' || rest[j] == '-'))
      exponent_negative = rest[j++] == '-';
    else if (!letter)
      return shape::bad_character;
    const std::string digits = rest.substr(j);
    if (!digits_only(digits)) return shape::bad_character;
    if (digits.empty()) return shape::unfinished_exponent;
    // Nine significant digits reach far past the float range for any
    // mantissa here.
    const std::size_t first = std::min(digits.find_first_not_of('0'), digits.size());
    const std::string significant = digits.substr(first);
    exponent = significant.size() > 9 ? 999999999 : std::atoll(significant.c_str());
    if (exponent_negative) exponent = -exponent;
  }
  power = exponent - (point ? static_cast<long long>(fraction_digits) : decimals);
  return shape::number;
}

reference_result reference(const std::string& text, bool at_end, std::size_t width, int decimals) {
  // The field: up to `width` characters, ended early by a comma (taken) or
  // by the end of the text.
  std::string field;
  std::size_t consumed = 0;
  bool comma = false;
  while (consumed < width && consumed < text.size()) {
    const char c = text[consumed++];
    if (c == ',') {
      comma = true;
      break;
    }
    field += c;
  }
  const bool file_ends_inside = !comma && consumed < width && at_end;

  std::size_t i = field.find_first_not_of(' ');
  if (i == std::string::npos) i = field.size();
  bool negative = false;
  if (i < field.size() && (field[i] == '+' || field[i] == '-')) negative = field[i++] == '-';
  std::string body;
  for (; i < field.size(); ++i)
    if (field[i] != ' ') body += field[i];

  std::string mantissa;
  long long power = 0;
  const shape s = match(body, decimals, mantissa, power);
  // Characters come one at a time: a bad one is met before the end of file.
  if (s == shape::bad_character) return {field_error::unexpected_character, 0, 0};
  if (file_ends_inside) return {field_error::end_of_file, consumed, 0};
  if (s == shape::unfinished_exponent) return {field_error::unexpected_character, 0, 0};
  if (mantissa.empty()) return {field_error::none, consumed, 0};
  const double d = std::strtod((mantissa + "e" + std::to_string(power)).c_str(), nullptr);
  // IEEE rounding of the double to float; doubles from half an ulp above
  // the largest float on become infinities.
  const float f = d >= 0x1.ffffffp127 ? __builtin_inff() : static_cast<float>(d);
  return {field_error::none, consumed, negative ? -f : f};
}

// Every field the record kernel takes has the reference's value.
void check_record_fields(const std::string& text) {
  using cdmg2csv::field_width;
  using cdmg2csv::fields_per_record;
  char record[cdmg2csv::record_fields_reach + 80] = {};
  text.copy(record, 80);
  const int whole = static_cast<int>(std::min<std::size_t>(text.size(), 80)) / field_width;
  float values[fields_per_record];
  cdmg2csv::record_fields fields;
  fields.values = values;
  cdmg2csv::kernels().decode_record_fields(record, whole, fields);
  for (int j = 0; j < whole; ++j) {
    // A field after a taken one starts where that one ended.
    const std::uint32_t start = cdmg2csv::field_start(fields, j);
    if (j > 0 && ((fields.taken >> (j - 1)) & 1) != 0 &&
        start != cdmg2csv::field_start(fields, j - 1) + fields.consumed[j - 1]) {
      std::fprintf(stderr, "record field %d starts at %u, not where field %d ended\n", j, start,
                   j - 1);
      std::abort();
    }
    if (((fields.taken >> j) & 1) == 0) continue;
    const std::string field = text.substr(std::min<std::size_t>(start, text.size()), field_width);
    const reference_result want = reference(field, false, field_width, cdmg2csv::implied_decimals);
    if (want.error != field_error::none || fields.consumed[j] != want.consumed ||
        std::bit_cast<std::uint32_t>(fields.values[j]) !=
            std::bit_cast<std::uint32_t>(want.value)) {
      std::fprintf(stderr,
                   "%s record field %d \"%s\": consumed %u value %a; reference error %d consumed "
                   "%zu value %a\n",
                   cdmg2csv::kernels().name, j, field.c_str(), fields.consumed[j],
                   static_cast<double>(fields.values[j]), static_cast<int>(want.error),
                   want.consumed, static_cast<double>(want.value));
      std::abort();
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const bool at_end = data[0] & 1;
  const int decimals = (data[0] >> 1) & 7;
  const std::string text(reinterpret_cast<const char*>(data) + 1, size - 1);
  for (const int width : {10, 19}) {
    const cdmg2csv::field_result got = cdmg2csv::decode_field(text, at_end, width, decimals);
    const reference_result want =
        reference(text, at_end, static_cast<std::size_t>(width), decimals);
    const bool same =
        got.error == want.error &&
        (got.error != field_error::none ||
         (got.consumed == want.consumed &&
          std::bit_cast<std::uint32_t>(got.value) == std::bit_cast<std::uint32_t>(want.value)));
    if (!same) {
      std::fprintf(stderr,
                   "decode_field(\"%s\", %d, %d, %d): error %d consumed %zu value %a; reference "
                   "error %d consumed %zu value %a\n",
                   text.c_str(), at_end, width, decimals, static_cast<int>(got.error), got.consumed,
                   static_cast<double>(got.value), static_cast<int>(want.error), want.consumed,
                   static_cast<double>(want.value));
      std::abort();
    }
  }
  for (const bool portable : {true, false}) {
    cdmg2csv::use_portable_kernels(portable);
    check_record_fields(text);
  }
  return 0;
}
