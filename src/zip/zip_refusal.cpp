/*
 * Builds the messages of refusals. fault_text gives each fault its words, and hex writes a number
 * in lower-case hexadecimal padded to a width. printable escapes a member name so that control
 * characters, backslashes and invalid UTF-8 bytes show as \xNN. refuse joins the archive, the
 * escaped member, the fault text and the detail into one line.
 */
#include "zip/zip_refusal.h"

#include <array>
#include <charconv>

#include "zip/utf8.h"

namespace cdmg2csv::zip {

std::string_view fault_text(zip_fault fault) {
  switch (fault) {
    case zip_fault::none: return "no fault";
    case zip_fault::truncated: return "truncated";
    case zip_fault::corrupt: return "corrupt";
    case zip_fault::unsafe_path: return "path leaves the extraction folder";
    case zip_fault::encrypted: return "encrypted";
    case zip_fault::unsupported_method: return "unsupported compression method";
    case zip_fault::crc_mismatch: return "CRC mismatch";
    case zip_fault::too_large: return "too large";
    case zip_fault::nested_too_deep: return "nested too deep";
    case zip_fault::unreadable: return "cannot be read";
    case zip_fault::out_of_memory: return "out of memory";
  }
  // Reached only for a value outside the enumerators, since each one returns above.
  return "unknown fault";
}

// 16 characters hold any 64-bit value in base 16. Padding only widens the result. For example,
// hex(7, 2) is "07", while hex(0x1ab, 2) stays "1ab".
std::string hex(unsigned long long value, int digits) {
  std::array<char, 16> text{};
  const auto [end, ec] = std::to_chars(text.data(), text.data() + text.size(), value, 16);
  const std::string_view digits_made(text.data(), static_cast<std::size_t>(end - text.data()));
  std::string padded;
  for (auto n = static_cast<int>(digits_made.size()); n < digits; ++n) padded += '0';
  return padded.append(digits_made);
}

namespace {

constexpr char32_t first_printable = U' ';
constexpr char32_t delete_control = 0x7f;
// 0x80 to 0x9f are the C1 controls, such as 0x85, next line.
constexpr char32_t first_after_controls = 0xa0;  // past the C1 controls
constexpr char32_t line_separator = 0x2028;
constexpr char32_t paragraph_separator = 0x2029;

// Whether a character would act on a terminal or a log rather than show:
// one that could start a line or move the cursor.
bool is_control(char32_t c) {
  // For example, tab (0x09) falls below the space, and U+0085 falls in the DEL to C1 range.
  return c < first_printable || (c >= delete_control && c < first_after_controls) ||
         c == line_separator || c == paragraph_separator;
}

std::string printable(std::string_view name) {
  std::string text;
  for (std::size_t at = 0; at < name.size();) {
    const utf8_char c = decode_utf8(name, at);
    // An invalid byte counts as one byte, so the loop escapes it alone and tries again at the next
    // byte.
    const std::size_t length = c.length == 0 ? 1 : c.length;
    // Escaping the backslash itself keeps every \xNN in the message unambiguous.
    if (c.length == 0 || is_control(c.code) || c.code == U'\\') {
      // Each byte of the character is escaped. A line feed becomes \x0a, and U+2028 becomes
      // \xe2\x80\xa8.
      for (std::size_t i = at; i < at + length; ++i)
        text.append("\\x").append(hex(static_cast<unsigned char>(name[i]), 2));
    } else {
      text += name.substr(at, length);
    }
    at += length;
  }
  return text;
}

}  // namespace

zip_refusal refuse(zip_fault fault, std::string_view archive, std::string_view member,
                   std::string_view detail) {
  std::string message(archive);
  message += ": ";
  // Only the member name is escaped. The archive name and the detail are appended as given.
  if (!member.empty()) message += printable(member) + ": ";
  message += fault_text(fault);
  if (!detail.empty()) message.append(" (").append(detail).append(")");
  return {fault, message};
}

}  // namespace cdmg2csv::zip
