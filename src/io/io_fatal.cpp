/*
 * Builds the diagnostic for an I/O failure and ends the process. diagnostic_block joins the
 * context word, the error's own text and what current_io records. io_fatal writes that block to
 * standard error, finishes unit 11 through close_open_files, then calls the replaceable ending.
 */
#include "io/io_fatal.h"

#include <cstring>

#include "io/system.h"
#include "io/unit11.h"

namespace cdmg2csv {
namespace {

// Counts digits by repeated division: 33000 gives 5, and any value below 10, zero included, gives
// 1.
constexpr int decimal_digits(int n) {
  int d = 1;
  for (; n >= 10; n /= 10) ++d;
  return d;
}

template <std::size_t n>
struct fixed_text {
  char c[n];
  constexpr std::string_view view() const { return {c, n}; }
};

// "too many data records (store holds 33000 samples)", the number from the
// store's size.
constexpr auto too_many_data_records_text = [] {
  constexpr std::string_view head = "too many data records (store holds ";
  constexpr std::string_view tail = " samples)";
  constexpr std::size_t digits = static_cast<std::size_t>(decimal_digits(store_size));
  fixed_text<head.size() + digits + tail.size()> t{};
  std::size_t at = 0;
  for (const char ch : head) t.c[at++] = ch;
  // Fills the digits from the right, lowest first: for 33000, k = 0 puts '0' in the last digit
  // slot and k = 4 puts '3' in the first.
  for (int v = store_size, k = 0; k < static_cast<int>(digits); ++k, v /= 10)
    t.c[at + digits - 1 - static_cast<std::size_t>(k)] = static_cast<char>('0' + v % 10);
  at += digits;
  for (const char ch : tail) t.c[at++] = ch;
  return t;
}();

}  // namespace

std::string_view own_error_text(own_error e) {
  switch (e) {
    case own_error::null_file_name: return "null file name";
    case own_error::read_unexpected_character: return "read unexpected character";
    case own_error::cant_write_file: return "can't write file";
    case own_error::truncation_failed: return "truncation failed in endfile";
    case own_error::too_many_data_records: return too_many_data_records_text.view();
    case own_error::same_file_as_component: return "same file as a component";
    case own_error::name_too_long: return "name longer than 80 characters";
  }
  // Reached only for a value outside the enumerators.
  return "";
}

std::string diagnostic_block(std::string_view context, const io_error& error, const io_state& io) {
  std::string text(context);
  switch (error.what) {
    case io_error::kind::system:
      text += ": ";
      text += std::strerror(error.system_errno);
      break;
    case io_error::kind::end_of_file: text += ": end of file"; break;
    case io_error::kind::own:
      text += ": ";
      text += own_error_text(error.own);
      break;
  }
  text += "\napparent state: unit ";
  text += std::to_string(io.unit);
  // Only unit 11 carries a name; it is appended by its length, so a NUL byte in it is kept.
  if (io.unit == unit_file) {
    text += " named ";
    text.append(io.name, io.name_length);
  } else {
    text += " (unnamed)";
  }
  text += '\n';
  // io_end_formatted clears has_format, so a failure between formatted operations shows no format
  // line.
  if (io.has_format) {
    text += "last format: ";
    text += io.format;
    text += '\n';
  }
  text += io.dir == direction::reading ? "lately reading" : "lately writing";
  text += " sequential formatted external IO\n";
  return text;
}

fatal_ending io_fatal_ending = sys::abort_without_core;

void io_fatal(std::string_view context, const io_error& error) {
  // The block is written from current_io before close_open_files runs.
  sys::write_text(sys::stderr_fd, diagnostic_block(context, error, current_io));
  close_open_files();
  io_fatal_ending();
  // Ends the process by abort even if a replaced ending returns, so io_fatal never returns.
  sys::abort_without_core();
}

}  // namespace cdmg2csv
