// The message a refusal gives: archive, member, fault, detail, and names
// made safe to print.
#include "zip/zip_refusal.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "zip/print_fault.h"

namespace cdmg2csv::zip {
namespace {

// One message case. The member is a string_view so that a name with an embedded NUL keeps its full
// length. An empty member or detail leaves that part out of the expected message.
struct message_case {
  const char* label;
  zip_fault fault;
  std::string_view member;
  const char* detail;
  const char* message;
};

// The expected form is "archive: member: fault (detail)": with member "" and detail "no end
// record", the first row gives "a.zip: truncated (no end record)". Bytes that could act on a
// terminal, the backslash itself, and any byte outside a well-formed UTF-8 sequence appear as \x
// and two lower-case hex digits, one escape per byte. Well-formed printable UTF-8 passes through
// unchanged.
const message_case message_cases[] = {
    {"archive only", zip_fault::truncated, "", "no end record", "a.zip: truncated (no end record)"},
    {"no detail", zip_fault::encrypted, "CHAN001.V2", "", "a.zip: CHAN001.V2: encrypted"},
    {"member and detail", zip_fault::crc_mismatch, "x/CHAN001.V2", "d",
     "a.zip: x/CHAN001.V2: CRC mismatch (d)"},
    {"a line feed cannot start a line", zip_fault::corrupt, "a\nb", "", "a.zip: a\\x0ab: corrupt"},
    {"backslash shown as its code", zip_fault::unsafe_path, "..\\x", "",
     "a.zip: ..\\x5cx: path leaves the extraction folder"},
    {"NUL byte", zip_fault::unsafe_path, std::string_view("a\0b", 3), "",
     "a.zip: a\\x00b: path leaves the extraction folder"},
    {"DEL", zip_fault::corrupt, "a\x7f", "", "a.zip: a\\x7f: corrupt"},
    // UTF-8 is shown as the name reads; a character or byte that could act
    // on a terminal or a log is shown by its codes.
    {"UTF-8 shown as it is", zip_fault::corrupt, "caf\xc3\xa9.V2", "", "a.zip: café.V2: corrupt"},
    {"a character of four bytes", zip_fault::corrupt, "\xf0\x9f\x8c\x8b", "", "a.zip: 🌋: corrupt"},
    {"the first character past the C1 controls", zip_fault::corrupt, "\xc2\xa0", "",
     "a.zip: \xc2\xa0: corrupt"},
    {"the last code point", zip_fault::corrupt, "\xf4\x8f\xbf\xbf", "",
     "a.zip: \xf4\x8f\xbf\xbf: corrupt"},
    {"a C1 control", zip_fault::corrupt, "a\xc2\x9b", "", "a.zip: a\\xc2\\x9b: corrupt"},
    {"a line separator", zip_fault::corrupt, "a\xe2\x80\xa8", "",
     "a.zip: a\\xe2\\x80\\xa8: corrupt"},
    {"a paragraph separator", zip_fault::corrupt, "a\xe2\x80\xa9", "",
     "a.zip: a\\xe2\\x80\\xa9: corrupt"},
    {"a byte no UTF-8 starts with", zip_fault::corrupt, "a\xff", "", "a.zip: a\\xff: corrupt"},
    {"a stray continuation byte", zip_fault::corrupt, "a\x80z", "", "a.zip: a\\x80z: corrupt"},
    // The name ends inside a character whose last byte lies beyond it.
    {"a sequence cut short", zip_fault::corrupt, std::string_view("a\xe2\x94\x82", 3), "",
     "a.zip: a\\xe2\\x94: corrupt"},
    {"a sequence broken by ASCII", zip_fault::corrupt, "\xc3(", "", "a.zip: \\xc3(: corrupt"},
    {"an overlong slash", zip_fault::corrupt, "\xc0\xaf", "", "a.zip: \\xc0\\xaf: corrupt"},
    {"an overlong of three bytes", zip_fault::corrupt, "\xe0\x9f\xbf", "",
     "a.zip: \\xe0\\x9f\\xbf: corrupt"},
    {"a surrogate", zip_fault::corrupt, "\xed\xa0\x80", "", "a.zip: \\xed\\xa0\\x80: corrupt"},
    {"beyond the last code point", zip_fault::corrupt, "\xf4\x90\x80\x80", "",
     "a.zip: \\xf4\\x90\\x80\\x80: corrupt"},
};

// refuse takes the fault, the archive name, the member and the detail. It must hand back the same
// fault beside the message it builds.
TEST(ZipRefusal, MessageNamesArchiveMemberAndFault) {
  for (const message_case& c : message_cases) {
    SCOPED_TRACE(c.label);
    const zip_refusal r = refuse(c.fault, "a.zip", c.member, c.detail);
    EXPECT_EQ(r.fault, c.fault);
    EXPECT_EQ(r.message, c.message);
  }
}

// hex pads with zeros up to the width but never cuts: 0xfffffffff has nine digits, so width 8
// still yields all nine.
TEST(ZipRefusal, HexIsLowerCaseAndPadded) {
  EXPECT_EQ(hex(0x1a2b3c4d, 8), "1a2b3c4d");
  EXPECT_EQ(hex(0xabcd, 8), "0000abcd");
  EXPECT_EQ(hex(0, 2), "00");
  EXPECT_EQ(hex(0xfffffffff, 8), "fffffffff");
}

}  // namespace
}  // namespace cdmg2csv::zip
