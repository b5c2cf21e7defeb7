#pragma once

namespace cdmg2csv {

/// Whether this processor runs decode_common_fields (x86-64 with SSSE3, as
/// nearly every one since 2006 has). Elsewhere every field takes the
/// general decoder, with the same results.
bool common_fields_supported() noexcept;

/// The widest field decode_common_fields takes.
inline constexpr int common_field_width = 10;

/// Decodes, each in one pass of a few vector operations, up to `count`
/// consecutive fields of `width` columns (at most common_field_width) from
/// p on, all present in full, as long as they are in the common forms:
/// blanks only, or blanks, then a mantissa (an optional minus, then digits
/// with at most one point, blanks among them ignored), then an optional
/// exponent (a letter E e D d, an optional sign and digits); at most eight
/// digits in either. Stops at the first field in any other form, which it
/// leaves to the general decoder, as it leaves every fault. Returns how many
/// fields it decoded into `values`. Reads 16 bytes from the start of each
/// field it looks at, whatever they hold. Decodes nothing unless
/// common_fields_supported().
int decode_common_fields(const char* p, int count, int width, int decimals, float* values) noexcept;

}  // namespace cdmg2csv
