#include "zip/zip_refusal.h"

#include <array>
#include <charconv>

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
  return "unknown fault";
}

std::string hex(unsigned long long value, int digits) {
  std::array<char, 16> text{};
  const auto [end, ec] = std::to_chars(text.data(), text.data() + text.size(), value, 16);
  const std::string_view digits_made(text.data(), static_cast<std::size_t>(end - text.data()));
  std::string padded;
  for (auto n = static_cast<int>(digits_made.size()); n < digits; ++n) padded += '0';
  return padded.append(digits_made);
}

namespace {

constexpr char first_printable = ' ';
constexpr char last_printable = '~';

std::string printable(std::string_view name) {
  std::string text;
  for (const char c : name) {
    if (c >= first_printable && c <= last_printable && c != '\\') {
      text += c;
    } else {
      text += "\\x";
      text += hex(static_cast<unsigned char>(c), 2);
    }
  }
  return text;
}

}  // namespace

zip_refusal refuse(zip_fault fault, std::string_view archive, std::string_view member,
                   std::string_view detail) {
  std::string message(archive);
  message += ": ";
  if (!member.empty()) message += printable(member) + ": ";
  message += fault_text(fault);
  if (!detail.empty()) message.append(" (").append(detail).append(")");
  return {fault, message};
}

}  // namespace cdmg2csv::zip
