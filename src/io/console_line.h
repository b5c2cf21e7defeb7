#pragma once

#include <initializer_list>
#include <string>
#include <string_view>

namespace cdmg2csv {

/// One item of a console line: text, an integer or a single-precision real.
struct console_item {
  enum class kind { text, integer, real };
  kind what;
  std::string_view text{};
  long long integer = 0;
  float real = 0;

  console_item(std::string_view t) : what(kind::text), text(t) {}
  console_item(const char* t) : what(kind::text), text(t) {}
  console_item(int i) : what(kind::integer), integer(i) {}
  console_item(float r) : what(kind::real), real(r) {}
};

/// The text of a console line, newline included. Text at the start of a line
/// gets one leading blank; integers and reals always bring their own.
std::string render_console_line(std::initializer_list<console_item> items);

/// Writes one console line to standard output (unit 6) in a single write, so
/// that a prompt is on the screen before the program waits for its answer.
void console_line(std::initializer_list<console_item> items);

}  // namespace cdmg2csv
