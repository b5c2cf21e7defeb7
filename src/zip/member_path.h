#pragma once

#include <string_view>

namespace cdmg2csv::zip {

/// Why a member's path (decode_name) would not stay inside the folder it is
/// extracted to, or an empty view if it would. Names are judged with both
/// '/' and '\' as separators, as either system may read them: refused are an
/// empty name, an absolute path ("/x", "\x"), a drive ("C:" at the start, or
/// alone), a ".." component anywhere, and a NUL byte, which would cut the
/// name short.
std::string_view path_escape(std::string_view name);

}  // namespace cdmg2csv::zip
