#include "io/console_line.h"

#include <cmath>
#include <cstdio>

#include "io/io_state.h"
#include "io/system.h"

namespace cdmg2csv {
namespace {

// A blank, the sign or a blank, then "%.9G" of the magnitude, always with a
// decimal point: " 0.00499999989", "-1.E+10", " 0.".
void append_real(std::string& out, float value) {
  const double v = value;
  out += ' ';
  out += v < 0 ? '-' : ' ';
  char digits[40];
  const int n = std::snprintf(digits, sizeof digits, "%.9G", std::fabs(v));
  std::string_view s(digits, static_cast<std::size_t>(n));
  if (s.find('.') == std::string_view::npos) {
    const auto e = s.find('E');
    if (e == std::string_view::npos) {
      out += s;
      out += '.';
    } else {
      out += s.substr(0, e);
      out += '.';
      out += s.substr(e);
    }
  } else {
    out += s;
  }
}

}  // namespace

std::string render_console_line(std::initializer_list<console_item> items) {
  std::string out;
  bool first = true;
  for (const console_item& item : items) {
    switch (item.what) {
      case console_item::kind::text:
        if (first) out += ' ';
        out += item.text;
        break;
      case console_item::kind::integer:
        out += ' ';
        out += std::to_string(item.integer);
        break;
      case console_item::kind::real: append_real(out, item.real); break;
    }
    first = false;
  }
  out += '\n';
  return out;
}

void console_line(std::initializer_list<console_item> items) {
  io_begin(unit_stdout, format_list_io, direction::writing);
  // The console is progress information; a lost line does not stop the run.
  sys::write_text(sys::stdout_fd, render_console_line(items));
}

}  // namespace cdmg2csv
