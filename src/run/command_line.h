#pragma once

#include <string_view>
#include <vector>

namespace cdmg2csv {

/// Answers a command line that has arguments. The program reads none for
/// its work, which takes the four names on standard input; --help and
/// --version are answered on standard output, anything else is refused on
/// standard error, and no dialogue starts. Returns the exit status.
int answer_command_line(const std::vector<std::string_view>& arguments);

}  // namespace cdmg2csv
