// Every refusal on a hand-made hostile archive: its fault and its exact
// message, naming the archive, the member and what is wrong. Each archive
// starts valid from the test writer and is made hostile by the member's
// settings or by patching one field (offsets from the layout's table).
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "zip/extract_member.h"
#include "zip/print_fault.h"
#include "zip/zip_archive.h"
#include "zip/zip_format.h"
#include "zip/zip_writer.h"

namespace cdmg2csv::zip {
namespace {

using testing::archive_options;
using testing::make_zip;
using testing::patch;
using testing::test_archive;
using testing::test_member;

// 1 << 20 is 1048576 bytes. It is the extraction limit in the bomb cases and the stated size in
// the last case.
constexpr std::uint64_t mebibyte = 1 << 20;
// SIZE_MAX is never a member's index, so it marks the cases where open_archive itself must refuse
// and no member is extracted.
constexpr std::size_t open_refused = SIZE_MAX;  // the archive itself is refused

// Fifty lines of two numbers and a counter, repetitive enough to deflate well. The fixed part of
// each line is 22 bytes; with one or two digits and "\r\n", the text is 10 × 25 + 40 × 26 = 1290
// bytes.
const std::string volume_text = [] {
  std::string text;
  for (int i = 0; i < 50; ++i) text += "  -0.01270   0.00410  " + std::to_string(i) + "\r\n";
  return text;
}();

// One hostile archive: how it is made, what is extracted from it, and the exact refusal expected.
struct refusal_case {
  // Shown by SCOPED_TRACE, so a failure names its case.
  const char* label;
  // Handed to make_zip, which writes a valid archive from them before any patch.
  std::vector<test_member> members;
  archive_options options;
  // Runs on the valid archive after it is made, so its offsets come from the real layout.
  std::function<void(test_archive&)> hostile;  // the patch, if any
  std::size_t member;                          // extracted; open_refused if none
  // The size limit passed to extract_member; the bomb cases lower it to one mebibyte.
  std::uint64_t limit;
  zip_fault fault;
  // The full text, beginning with the archive's name and, for a member's fault, the member's name.
  const char* message;
};

// Named CHAN001.V2, which is 10 bytes long. Several patches below add 10 to a header's offset to
// step past this name to the extra field.
test_member volume(std::uint16_t method = method_deflated) {
  return {.name = "CHAN001.V2", .content = volume_text, .method = method};
}

// m is taken by value, so change edits a copy and the member passed in is left as it was.
test_member with(test_member m, const std::function<void(test_member&)>& change) {
  change(m);
  return m;
}

// For cases made hostile by a member's settings alone, when the writer's bytes need no patch.
void no_patch(test_archive&) {}

// Built once, on the first call, as a function-local static, and then returned by reference for
// every later use.
const std::vector<refusal_case>& refusal_cases() {
  static const std::vector<refusal_case> cases = {
      // The archive.
      {"empty buffer",
       {},
       {},
       [](test_archive& a) { a.bytes.clear(); },
       open_refused,
       max_member_size,
       zip_fault::truncated,
       "hostile.zip: truncated (no end-of-central-directory record)"},
      {"end record cut",
       {volume()},
       {},
       [](test_archive& a) { a.bytes.pop_back(); },
       open_refused,
       max_member_size,
       zip_fault::truncated,
       "hostile.zip: truncated (no end-of-central-directory record)"},
      {"directory offset past the end",
       {volume()},
       {},
       [](test_archive& a) { patch(a.bytes, a.end_offset + end_directory_offset, 0x7fff0000, 4); },
       open_refused,
       max_member_size,
       zip_fault::truncated,
       "hostile.zip: truncated (central directory past the end)"},
      {"directory running into the end record",
       {volume()},
       {},
       [](test_archive& a) {
         // The stated directory size is one byte more than the distance from the directory to the
         // end record. For example, with the directory at 100 and the end record at 180, a size of
         // 81 makes the directory run to 181, one byte into the end record.
         patch(a.bytes, a.end_offset + end_directory_size, a.end_offset - a.directory_offset + 1,
               4);
       },
       open_refused,
       max_member_size,
       zip_fault::truncated,
       "hostile.zip: truncated (central directory past the end)"},
      {"more entries than the directory holds",
       {volume()},
       {},
       [](test_archive& a) {
         // Both counts are set to 50, so they agree with each other. The only thing at fault is
         // that the directory holds the bytes of just one entry.
         patch(a.bytes, a.end_offset + end_entries_here, 50, 2);
         patch(a.bytes, a.end_offset + end_entries, 50, 2);
       },
       open_refused,
       max_member_size,
       zip_fault::corrupt,
       "hostile.zip: corrupt (more entries stated than the central directory holds)"},
      {"entry's name past the directory",
       {volume()},
       {},
       [](test_archive& a) { patch(a.bytes, a.directory_offset + central_name_length, 0xffff, 2); },
       open_refused,
       max_member_size,
       zip_fault::corrupt,
       "hostile.zip: corrupt (central directory entry cut short)"},
      {"bad entry signature",
       {volume()},
       {},
       [](test_archive& a) { patch(a.bytes, a.directory_offset, 0, 4); },
       open_refused,
       max_member_size,
       zip_fault::corrupt,
       "hostile.zip: corrupt (bad central directory entry signature)"},
      {"split over disks",
       {volume()},
       {},
       [](test_archive& a) { patch(a.bytes, a.end_offset + end_disk, 1, 2); },
       open_refused,
       max_member_size,
       zip_fault::corrupt,
       "hostile.zip: corrupt (spans several disks)"},
      {"zip64 locator pointing past the end",
       {volume()},
       {.zip64_end = true},
       [](test_archive& a) {
         // The zip64 locator sits just before the end record, so its start is end_offset minus its
         // size. The offset patched into it lies beyond any buffer this test makes.
         patch(a.bytes, a.end_offset - zip64_locator_size + zip64_locator_end_offset,
               0xffffffffffull, 8);
       },
       open_refused,
       max_member_size,
       zip_fault::truncated,
       "hostile.zip: truncated (zip64 end record past the end)"},
      {"zip64 locator pointing at no record",
       {volume()},
       {.zip64_end = true},
       [](test_archive& a) {
         // Offset 0 is where the first local header starts, so the locator points at bytes that
         // are not a zip64 end record.
         patch(a.bytes, a.end_offset - zip64_locator_size + zip64_locator_end_offset, 0, 8);
       },
       open_refused,
       max_member_size,
       zip_fault::corrupt,
       "hostile.zip: corrupt (no zip64 end record where its locator points)"},
      {"zip64 marks without the extra field",
       {with(volume(), [](auto& m) { m.zip64 = true; })},
       {},
       [](test_archive& a) {
         // The central header is followed by the 10-byte name, so this is where the entry's extra
         // field starts.
         const std::size_t name_end = a.directory_offset + central_entry_size + 10;
         // With its id changed, the entry no longer carries a field with the zip64 id, while its
         // sizes still mark the zip64 field as holding them.
         patch(a.bytes, name_end, 0x9999, 2);  // the extra field's id
       },
       open_refused,
       max_member_size,
       zip_fault::corrupt,
       "hostile.zip: CHAN001.V2: corrupt (bad zip64 extra field)"},
      // Sizes marked as held in the zip64 field, which holds only one; the
      // entry's other extra field follows it, so that a reader that took 16
      // bytes would read inside the entry.
      {"zip64 extra field shorter than what it marks",
       {with(volume(), [](auto& m) { m.zip64 = true; })},
       {},
       [](test_archive& a) {
         // Start of the entry's extra field, just past the 10-byte name.
         const std::size_t extra = a.directory_offset + central_entry_size + 10;
         // The real local header offset is written into the central entry, so the zip64 field is
         // no longer needed to hold the offset.
         patch(a.bytes, a.directory_offset + central_local_offset, a.local_offsets[0], 4);
         // The zip64 field's data length is cut to 8 bytes, room for one value where the sizes
         // mark two.
         patch(a.bytes, extra + 2, 8, 2);
         // Right after those 8 bytes, a new header is written, giving the rest of the old field's
         // bytes an id of their own.
         patch(a.bytes, extra + extra_header_size + 8, 0x9999, 2);
         // The length of that second field. Its 12 bytes are the ones a reader taking 16 bytes for
         // the zip64 field would run into.
         patch(a.bytes, extra + extra_header_size + 10, 12, 2);
       },
       open_refused,
       max_member_size,
       zip_fault::corrupt,
       "hostile.zip: CHAN001.V2: corrupt (bad zip64 extra field)"},

      // The member's name.
      {"parent folder",
       {with(volume(), [](auto& m) { m.name = "a/../../etc/x"; })},
       {},
       no_patch,
       0,
       max_member_size,
       zip_fault::unsafe_path,
       "hostile.zip: a/../../etc/x: path leaves the extraction folder (\"..\" component)"},
      {"parent folder, backslashes",
       {with(volume(), [](auto& m) { m.name = "a\\..\\..\\x"; })},
       {},
       no_patch,
       0,
       max_member_size,
       zip_fault::unsafe_path,
       "hostile.zip: a/../../x: path leaves the extraction folder (\"..\" component)"},
      {"absolute",
       {with(volume(), [](auto& m) { m.name = "/etc/x"; })},
       {},
       no_patch,
       0,
       max_member_size,
       zip_fault::unsafe_path,
       "hostile.zip: /etc/x: path leaves the extraction folder (absolute path)"},
      {"drive letter",
       {with(volume(), [](auto& m) { m.name = "C:x"; })},
       {},
       no_patch,
       0,
       max_member_size,
       zip_fault::unsafe_path,
       "hostile.zip: C:x: path leaves the extraction folder (drive letter)"},

      // Encryption and methods.
      {"encrypted",
       {with(volume(), [](auto& m) { m.flags = flag_encrypted; })},
       {},
       no_patch,
       0,
       max_member_size,
       zip_fault::encrypted,
       "hostile.zip: CHAN001.V2: encrypted"},
      {"strong encryption",
       {with(volume(), [](auto& m) { m.flags = flag_encrypted | flag_strong_encryption; })},
       {},
       no_patch,
       0,
       max_member_size,
       zip_fault::encrypted,
       "hostile.zip: CHAN001.V2: encrypted (strong encryption)"},
      {"method 12",
       {volume(12)},
       {},
       no_patch,
       0,
       max_member_size,
       zip_fault::unsupported_method,
       "hostile.zip: CHAN001.V2: unsupported compression method (method 12)"},
      {"method 14",
       {volume(14)},
       {},
       no_patch,
       0,
       max_member_size,
       zip_fault::unsupported_method,
       "hostile.zip: CHAN001.V2: unsupported compression method (method 14)"},
      {"method 99",
       {volume(99)},
       {},
       no_patch,
       0,
       max_member_size,
       zip_fault::unsupported_method,
       "hostile.zip: CHAN001.V2: unsupported compression method (method 99)"},

      // The CRC. That of "abc" is 352441c2 (zlib's crc32).
      {"CRC of a stored member",
       {{.name = "CHAN001.V2", .content = "abc", .method = 0, .stated_crc = 0x1a2b3c4d}},
       {},
       no_patch,
       0,
       max_member_size,
       zip_fault::crc_mismatch,
       "hostile.zip: CHAN001.V2: CRC mismatch (stored 1a2b3c4d, computed 352441c2)"},
      {"CRC of a deflated member",
       {{.name = "CHAN001.V2", .content = "abc", .stated_crc = 0x0000abcd}},
       {},
       no_patch,
       0,
       max_member_size,
       zip_fault::crc_mismatch,
       "hostile.zip: CHAN001.V2: CRC mismatch (stored 0000abcd, computed 352441c2)"},

      // The local header and the data.
      {"local header past the end",
       {volume()},
       {},
       [](test_archive& a) {
         // The central entry's local header offset now lies far past the buffer, while the central
         // directory itself stays whole.
         patch(a.bytes, a.directory_offset + central_local_offset, 0x7fff0000, 4);
       },
       0,
       max_member_size,
       zip_fault::truncated,
       "hostile.zip: CHAN001.V2: truncated (local header past the end)"},
      {"no local header there",
       {volume()},
       {},
       [](test_archive& a) { patch(a.bytes, a.directory_offset + central_local_offset, 1, 4); },
       0,
       max_member_size,
       zip_fault::corrupt,
       "hostile.zip: CHAN001.V2: corrupt (no local header where the central directory points)"},
      {"local name differs",
       {with(volume(), [](auto& m) { m.local_name = "CHAN002.V2"; })},
       {},
       no_patch,
       0,
       max_member_size,
       zip_fault::corrupt,
       "hostile.zip: CHAN001.V2: corrupt (local header disagrees with the central directory)"},
      {"local name longer",
       {with(volume(), [](auto& m) { m.local_name = "CHAN001.V2x"; })},
       {},
       no_patch,
       0,
       max_member_size,
       zip_fault::corrupt,
       "hostile.zip: CHAN001.V2: corrupt (local header disagrees with the central directory)"},
      {"local method differs",
       {volume()},
       {},
       [](test_archive& a) { patch(a.bytes, a.local_offsets[0] + local_method, 0, 2); },
       0,
       max_member_size,
       zip_fault::corrupt,
       "hostile.zip: CHAN001.V2: corrupt (local header disagrees with the central directory)"},
      {"local header encrypted, the central directory not",
       {volume()},
       {},
       [](test_archive& a) { patch(a.bytes, a.local_offsets[0] + local_flags, flag_encrypted, 2); },
       0,
       max_member_size,
       zip_fault::corrupt,
       "hostile.zip: CHAN001.V2: corrupt (local header disagrees with the central directory)"},
      {"local CRC differs",
       {volume()},
       {},
       [](test_archive& a) { patch(a.bytes, a.local_offsets[0] + local_crc, 1, 4); },
       0,
       max_member_size,
       zip_fault::corrupt,
       "hostile.zip: CHAN001.V2: corrupt (local header disagrees with the central directory)"},
      {"local zip64 sizes missing",
       {with(volume(), [](auto& m) { m.zip64 = true; })},
       {},
       [](test_archive& a) {
         // Past the local header and its 10-byte name, this is the id of the local extra field.
         // Changing it drops the local zip64 sizes, while the central entry still has them.
         patch(a.bytes, a.local_offsets[0] + local_header_size + 10, 0x9999, 2);
       },
       0,
       max_member_size,
       zip_fault::corrupt,
       "hostile.zip: CHAN001.V2: corrupt (local header disagrees with the central directory)"},
      {"local header's name past the end",
       {volume()},
       {},
       [](test_archive& a) { patch(a.bytes, a.local_offsets[0] + local_extra_length, 0xffff, 2); },
       0,
       max_member_size,
       zip_fault::truncated,
       "hostile.zip: CHAN001.V2: truncated (local header past the end)"},
      {"data past the end",
       {with(volume(), [](auto& m) { m.data_descriptor = true; })},
       {},
       [](test_archive& a) {
         // With a data descriptor the member's sizes are taken here, from the central entry. The
         // compressed size is patched to reach far past the buffer.
         patch(a.bytes, a.directory_offset + central_compressed_size, 0x7fff0000, 4);
         // The stated size is patched too, to one that the stated compressed size could inflate
         // to. Then the refusal comes from where the data ends, not from the sizes.
         patch(a.bytes, a.directory_offset + central_size, 0x7fff, 4);
       },
       0,
       max_member_size,
       zip_fault::truncated,
       "hostile.zip: CHAN001.V2: truncated (member data past the end)"},
      {"deflate stream cut short",
       {with(volume(), [](auto& m) { m.cut_data = 5; })},
       {},
       no_patch,
       0,
       max_member_size,
       zip_fault::truncated,
       "hostile.zip: CHAN001.V2: truncated (deflate stream ends early)"},
      {"invalid deflate data",
       {volume()},
       {},
       // A final block of the reserved type 3.
       [](test_archive& a) { patch(a.bytes, a.local_offsets[0] + local_header_size + 10, 7, 1); },
       0,
       max_member_size,
       zip_fault::corrupt,
       "hostile.zip: CHAN001.V2: corrupt (invalid deflate data)"},
      {"inflates to less than stated",
       {with(volume(), [](auto& m) { m.stated_size = volume_text.size() + 1; })},
       {},
       no_patch,
       0,
       max_member_size,
       zip_fault::corrupt,
       "hostile.zip: CHAN001.V2: corrupt (inflates to less than its stated size)"},
      {"stored sizes differ",
       {{.name = "CHAN001.V2", .content = "abc", .method = 0, .stated_size = 4}},
       {},
       no_patch,
       0,
       max_member_size,
       zip_fault::corrupt,
       "hostile.zip: CHAN001.V2: corrupt (stored member whose two sizes differ)"},

      // Bombs: 2 MiB of zeros deflate to some 2 KiB.
      {"bomb stating its size",
       {{.name = "CHAN001.V2", .content = std::string(2 * mebibyte, '\0')}},
       {},
       no_patch,
       0,
       mebibyte,
       zip_fault::too_large,
       "hostile.zip: CHAN001.V2: too large (stated size 2097152 bytes, beyond the limit of "
       "1048576)"},
      {"bomb stating a small size",
       {{.name = "CHAN001.V2", .content = std::string(2 * mebibyte, '\0'), .stated_size = 1000}},
       {},
       no_patch,
       0,
       mebibyte,
       zip_fault::too_large,
       "hostile.zip: CHAN001.V2: too large (inflates beyond its stated size)"},
      {"size no deflate stream reaches",
       {{.name = "CHAN001.V2", .content = "a", .stated_size = mebibyte}},
       {},
       no_patch,
       0,
       max_member_size,
       zip_fault::corrupt,
       "hostile.zip: CHAN001.V2: corrupt (stated size 1048576 bytes, more than its compressed "
       "bytes can inflate to)"},
  };
  // The vector is static, so the reference stays valid for the whole program.
  return cases;
}

// Each case goes through the same steps: make the archive, patch it, open it, and, unless the open
// must fail, extract the one member.
TEST(HostileArchive, EachHostileArchiveIsRefusedAsItDeserves) {
  for (const refusal_case& c : refusal_cases()) {
    SCOPED_TRACE(c.label);
    test_archive made = make_zip(c.members, c.options);
    // Applied before opening, so open_archive sees only the hostile bytes.
    c.hostile(made);
    // The name given here is the "hostile.zip" that begins every expected message.
    const open_result opened = open_archive("hostile.zip", made.bytes);
    // Archive-level cases: the refusal comes from open_archive, and the archive it returns must
    // hold no members.
    if (c.member == open_refused) {
      EXPECT_EQ(opened.refusal.fault, c.fault);
      EXPECT_EQ(opened.refusal.message, c.message);
      EXPECT_TRUE(opened.archive.members.empty());
      continue;
    }
    // An ASSERT returns from the whole test function, so if an archive fails to open here, the
    // cases after it are not run.
    ASSERT_TRUE(opened.ok()) << opened.refusal.message;
    // members.at throws if the index is out of range, so a case naming a member the archive lacks
    // fails by exception, not by reading out of bounds.
    const extract_result extracted =
        extract_member(opened.archive, opened.archive.members.at(c.member), c.limit);
    EXPECT_EQ(extracted.refusal.fault, c.fault);
    EXPECT_EQ(extracted.refusal.message, c.message);
    // A refused extraction returns no bytes, even when it was refused after inflating, as in the
    // CRC and bomb cases.
    EXPECT_TRUE(extracted.bytes.empty());
  }
}

// Every prefix of an archive lacks its end record where it should be: none
// opens, and none reads a byte past its end (the sanitizer build shows).
TEST(HostileArchive, EveryCutOfAnArchiveIsTruncated) {
  // One deflated and one stored member, plus a comment, so cuts fall inside local headers, both
  // kinds of data, the central directory, the end record and its comment.
  const test_archive made = make_zip({volume(), volume(method_stored)}, {.comment = "a comment"});
  // Lengths from 0 up to one short of the whole archive. The full archive is never tried, so every
  // buffer is a true prefix.
  for (std::size_t length = 0; length < made.bytes.size(); ++length) {
    SCOPED_TRACE("cut to " + std::to_string(length) + " bytes");
    // A fresh vector of exactly length bytes, so any read past the prefix goes past the vector's
    // end.
    const std::vector<std::uint8_t> cut(made.bytes.begin(),
                                        made.bytes.begin() + static_cast<std::ptrdiff_t>(length));
    const open_result opened = open_archive("cut.zip", cut);
    EXPECT_EQ(opened.refusal.fault, zip_fault::truncated);
    // Wherever the cut falls, even in the comment after a complete end record, the expected
    // message is the same one.
    EXPECT_EQ(opened.refusal.message, "cut.zip: truncated (no end-of-central-directory record)");
  }
}

}  // namespace
}  // namespace cdmg2csv::zip
