#pragma once

#include <string>
#include <string_view>

// Names between the program, which holds every name as UTF-8 bytes, as on
// Linux, and Windows' wide calls, which take UTF-16: the narrow calls would
// read the bytes in the ANSI code page, where most names cannot be written.

namespace cdmg2csv::sys {

/// A name for a wide call, from its UTF-8 bytes; bytes that are not UTF-8
/// are read in the ANSI code page, as a names file saved as ANSI holds them.
/// Allocates; never throws but for a lack of memory.
std::wstring wide_from_utf8(std::string_view name);

/// A name a wide call gave, as UTF-8; half a surrogate pair becomes U+FFFD.
std::string utf8_from_wide(std::wstring_view name);

}  // namespace cdmg2csv::sys
