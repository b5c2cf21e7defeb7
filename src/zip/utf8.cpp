#include "zip/utf8.h"

namespace cdmg2csv::zip {

namespace {

// A continuation byte is 10xxxxxx and carries six bits.
constexpr char32_t continuation_mask = 0xc0;
constexpr char32_t continuation_tag = 0x80;
constexpr char32_t continuation_bits = 0x3f;
constexpr int bits_per_continuation = 6;

constexpr char32_t last_ascii = 0x7f;
constexpr char32_t first_surrogate = 0xd800;
constexpr char32_t last_surrogate = 0xdfff;
constexpr char32_t last_code_point = 0x10ffff;

// The lead byte of each encoding longer than one byte: the mask and tag
// that recognise it, the bits it carries, and the code points it holds.
struct lead_form {
  char32_t mask;
  char32_t tag;
  char32_t bits;
  std::size_t length;
  char32_t first;  // smaller would be overlong
  char32_t last;
};

constexpr lead_form lead_forms[] = {
    {0xe0, 0xc0, 0x1f, 2, 0x80, 0x7ff},
    {0xf0, 0xe0, 0x0f, 3, 0x800, 0xffff},
    {0xf8, 0xf0, 0x07, 4, 0x10000, last_code_point},
};

}  // namespace

utf8_char decode_utf8(std::string_view text, std::size_t at) {
  const char32_t lead = static_cast<unsigned char>(text[at]);
  if (lead <= last_ascii) return {lead, 1};
  for (const lead_form& form : lead_forms) {
    if ((lead & form.mask) != form.tag) continue;
    if (text.size() - at < form.length) return {};
    char32_t code = lead & form.bits;
    for (std::size_t i = 1; i < form.length; ++i) {
      const char32_t next = static_cast<unsigned char>(text[at + i]);
      if ((next & continuation_mask) != continuation_tag) return {};
      code = code << bits_per_continuation | (next & continuation_bits);
    }
    if (code < form.first || code > form.last ||
        (code >= first_surrogate && code <= last_surrogate))
      return {};
    return {code, form.length};
  }
  return {};
}

void append_utf8(std::string& out, char32_t code) {
  if (code <= last_ascii) {
    out += static_cast<char>(code);
    return;
  }
  for (const lead_form& form : lead_forms) {
    if (code > form.last) continue;
    auto shift = static_cast<int>(form.length - 1) * bits_per_continuation;
    out += static_cast<char>(form.tag | code >> shift);
    while (shift > 0) {
      shift -= bits_per_continuation;
      out += static_cast<char>(continuation_tag | (code >> shift & continuation_bits));
    }
    return;
  }
}

}  // namespace cdmg2csv::zip
