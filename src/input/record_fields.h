#pragma once

#include <cstddef>

#include "constants.h"

namespace cdmg2csv {

/// Whether this processor runs decode_record_fields (x86-64 with AVX2, as
/// nearly every one since 2013 has). Elsewhere every field takes the
/// general decoder, with the same results.
bool record_fields_supported() noexcept;

/// How many bytes from its start decode_record_fields reads, whatever they
/// hold: buffers it reads from keep this much room after their data.
inline constexpr std::size_t record_fields_reach = 96;

/// Decodes the data record's fields_per_record fields of field_width columns
/// at p, all at once, as long as each is in a common form: blanks, then an
/// optional sign, then digits with at most one point, then an optional
/// exponent (a letter E e D d with an optional sign, or a bare sign, then
/// one or two digits ending the field), then blanks, unless there is an
/// exponent. A field of blanks only is one too. Fields in any other form,
/// faults included, are left to the general decoder. Only the first
/// `count` fields are looked at.
///
/// Returns a mask: bit j set when field j was decoded into values[j]. Every
/// value is the one the general decoder gives. Decodes nothing unless
/// record_fields_supported().
unsigned decode_record_fields(const char* p, int count,
                              float (&values)[fields_per_record]) noexcept;

}  // namespace cdmg2csv
