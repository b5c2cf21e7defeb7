// The message a refusal gives: archive, member, fault, detail, and names
// made safe to print.
#include "zip/zip_refusal.h"

#include <gtest/gtest.h>

#include <string>

#include "zip/print_fault.h"

namespace cdmg2csv::zip {
namespace {

struct message_case {
  const char* label;
  zip_fault fault;
  std::string member;
  const char* detail;
  const char* message;
};

const message_case message_cases[] = {
    {"archive only", zip_fault::truncated, "", "no end record", "a.zip: truncated (no end record)"},
    {"no detail", zip_fault::encrypted, "CHAN001.V2", "", "a.zip: CHAN001.V2: encrypted"},
    {"member and detail", zip_fault::crc_mismatch, "x/CHAN001.V2", "d",
     "a.zip: x/CHAN001.V2: CRC mismatch (d)"},
    {"a line feed cannot start a line", zip_fault::corrupt, "a\nb", "", "a.zip: a\\x0ab: corrupt"},
    {"backslash shown as its code", zip_fault::unsafe_path, "..\\x", "",
     "a.zip: ..\\x5cx: path leaves the extraction folder"},
    {"bytes above ASCII", zip_fault::corrupt, "\xc3\xa9", "", "a.zip: \\xc3\\xa9: corrupt"},
    {"NUL byte", zip_fault::unsafe_path, std::string("a\0b", 3), "",
     "a.zip: a\\x00b: path leaves the extraction folder"},
};

TEST(ZipRefusal, MessageNamesArchiveMemberAndFault) {
  for (const message_case& c : message_cases) {
    SCOPED_TRACE(c.label);
    const zip_refusal r = refuse(c.fault, "a.zip", c.member, c.detail);
    EXPECT_EQ(r.fault, c.fault);
    EXPECT_EQ(r.message, c.message);
  }
}

TEST(ZipRefusal, HexIsLowerCaseAndPadded) {
  EXPECT_EQ(hex(0x1a2b3c4d, 8), "1a2b3c4d");
  EXPECT_EQ(hex(0xabcd, 8), "0000abcd");
  EXPECT_EQ(hex(0, 2), "00");
  EXPECT_EQ(hex(0xfffffffff, 8), "fffffffff");
}

}  // namespace
}  // namespace cdmg2csv::zip
