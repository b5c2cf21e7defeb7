#pragma once

#include <string>
#include <string_view>

// Why the reader refuses an archive or one of its members, as a value: the
// reader never throws and never ends the process, and its caller decides
// what a refusal means for the run.

namespace cdmg2csv::zip {

enum class zip_fault {
  none,                // nothing refused
  truncated,           // the archive ends before a record or data it states
  corrupt,             // records that contradict each other or the format
  unsafe_path,         // a member name that would leave the extraction folder
  encrypted,           // a member encrypted, which the reader cannot read
  unsupported_method,  // compressed by a method other than stored or deflated
  crc_mismatch,        // extracted bytes whose CRC-32 is not the stated one
  too_large,           // a member larger than the limit, or than it states
  nested_too_deep,     // an archive inside more archives than allowed
  unreadable,          // an archive file that cannot be opened or read
  out_of_memory,       // no memory for a member's bytes
};

/// The words a refusal's message gives for its fault.
std::string_view fault_text(zip_fault fault);

struct [[nodiscard]] zip_refusal {
  zip_fault fault = zip_fault::none;
  std::string message;  // "ARCHIVE: MEMBER: fault (detail)"; empty if none
};

/// The refusal of `fault`, its message naming the archive, the member (its
/// path, left out when empty) and the detail (left out when empty). The
/// member's UTF-8 characters show as they are; its control characters
/// (C0, DEL, C1, the line and paragraph separators), its backslashes and
/// its bytes that are not valid UTF-8 appear as \xNN, byte by byte, so that
/// a hostile name cannot forge lines of its own.
zip_refusal refuse(zip_fault fault, std::string_view archive, std::string_view member,
                   std::string_view detail);

/// A number as lower-case hex of at least `digits` digits, for messages.
std::string hex(unsigned long long value, int digits);

}  // namespace cdmg2csv::zip
