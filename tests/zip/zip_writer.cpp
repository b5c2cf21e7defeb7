/*
 * Builds zip archives in memory for the tests. make_zip writes each member's local header and
 * data, then every central entry, then an optional zip64 end record and locator, and last the
 * classic end record with its comment. facts_of works out once per member the data, CRC and size
 * that both headers state, and make_zip records each local offset before any central entry is
 * written. The member's settings let this one path write valid archives or archives whose headers
 * disagree with their data.
 */
#include "zip/zip_writer.h"

#include <zlib.h>

#include <algorithm>
#include <cstdio>
#include <stdexcept>

#include "zip/zip_format.h"

namespace cdmg2csv::zip::testing {

namespace {

constexpr std::uint32_t data_descriptor_signature = 0x08074b50;
constexpr std::uint16_t version_needed = 45;  // zip64
// The zip64 end record's size field counts the bytes after itself, so it is the record's size less
// its 4-byte signature and this 8-byte field.
constexpr std::size_t zip64_end_record_size_field = zip64_end_size - 12;

// Appends little-endian integers: put writes the low width bytes of value, least significant
// first, so put(0x0403, 2) appends 03 then 04, and any bits above width are dropped.
struct writer {
  std::vector<std::uint8_t> out;
  void put(std::uint64_t value, std::size_t width) {
    for (std::size_t i = 0; i < width; ++i)
      out.push_back(static_cast<std::uint8_t>(value >> 8 * i));
  }
  void put(std::string_view text) { out.insert(out.end(), text.begin(), text.end()); }
};

std::uint32_t crc_of(std::string_view text) {
  return static_cast<std::uint32_t>(
      crc32(0, reinterpret_cast<const Bytef*>(text.data()), static_cast<uInt>(text.size())));
}

// What a member's headers state, worked out once for both.
struct member_facts {
  std::string data;
  std::uint32_t crc = 0;
  std::uint64_t size = 0;
  std::uint64_t offset = 0;
};

// The data is the raw deflate stream for method 8 and the content otherwise. cut_data trims its
// tail, capped at its length, and pad_data appends zeros, so a 10-byte stream with a cut of 3 and
// a pad of 5 holds 12 bytes. Stated values replace the true CRC and size, and make_zip fills in
// the offset.
member_facts facts_of(const test_member& m) {
  member_facts f;
  f.data = m.method == method_deflated ? raw_deflate(m.content) : m.content;
  f.data.resize(f.data.size() - std::min(m.cut_data, f.data.size()));
  f.data.append(m.pad_data, '\0');
  f.crc = m.stated_crc.value_or(crc_of(m.content));
  f.size = m.stated_size.value_or(m.content.size());
  return f;
}

// With a data descriptor, the CRC and sizes are zeros here and follow the data instead. With
// zip64, both 32-bit sizes become the marker, and a 16-byte extra field holds the uncompressed
// size and then the compressed size. The local name may differ from the central one.
void put_local(writer& w, const test_member& m, const member_facts& f) {
  const std::string name = m.local_name.value_or(m.name);
  const bool zeros = m.data_descriptor;
  w.put(local_header_signature, 4);
  w.put(version_needed, 2);
  w.put(m.flags | (m.data_descriptor ? flag_data_descriptor : 0), 2);
  w.put(m.method, 2);
  w.put(0, 4);  // time and date
  w.put(zeros ? 0 : f.crc, 4);
  w.put(m.zip64 ? zip64_marker_32 : zeros ? 0 : f.data.size(), 4);
  w.put(m.zip64 ? zip64_marker_32 : zeros ? 0 : f.size, 4);
  w.put(name.size(), 2);
  w.put(m.zip64 ? extra_header_size + 16 : 0, 2);
  w.put(name);
  if (m.zip64) {
    w.put(zip64_extra_id, 2);
    w.put(16, 2);
    w.put(zeros ? 0 : f.size, 8);
    w.put(zeros ? 0 : f.data.size(), 8);
  }
  w.put(f.data);
  if (m.data_descriptor) {
    w.put(data_descriptor_signature, 4);
    w.put(f.crc, 4);
    w.put(f.data.size(), m.zip64 ? 8 : 4);
    w.put(f.size, m.zip64 ? 8 : 4);
  }
}

// The central entry always states the CRC and sizes, even with a data descriptor, and always uses
// m.name. Under zip64 its 24-byte extra field holds the size, the compressed size and the local
// header offset, each behind a marker in its classic field.
void put_central(writer& w, const test_member& m, const member_facts& f) {
  w.put(central_entry_signature, 4);
  w.put(version_needed, 2);  // made by
  w.put(version_needed, 2);
  w.put(m.flags | (m.data_descriptor ? flag_data_descriptor : 0), 2);
  w.put(m.method, 2);
  w.put(0, 4);
  w.put(f.crc, 4);
  w.put(m.zip64 ? zip64_marker_32 : f.data.size(), 4);
  w.put(m.zip64 ? zip64_marker_32 : f.size, 4);
  w.put(m.name.size(), 2);
  w.put(m.zip64 ? extra_header_size + 24 : 0, 2);
  w.put(0, 2);  // comment
  w.put(0, 2);  // disk
  w.put(0, 2);  // internal attributes
  w.put(0, 4);  // external attributes
  w.put(m.zip64 ? zip64_marker_32 : f.offset, 4);
  w.put(m.name);
  if (m.zip64) {
    w.put(zip64_extra_id, 2);
    w.put(24, 2);
    w.put(f.size, 8);
    w.put(f.data.size(), 8);
    w.put(f.offset, 8);
  }
}

void put_zip64_end(writer& w, std::uint64_t entries, std::uint64_t directory_offset,
                   std::uint64_t directory_size) {
  // Taken before anything is written, so the locator written below points at this record's
  // signature.
  const std::uint64_t at = w.out.size();
  w.put(zip64_end_signature, 4);
  w.put(zip64_end_record_size_field, 8);
  w.put(version_needed, 2);
  w.put(version_needed, 2);
  w.put(0, 4);
  w.put(0, 4);
  w.put(entries, 8);
  w.put(entries, 8);
  w.put(directory_size, 8);
  w.put(directory_offset, 8);
  w.put(zip64_locator_signature, 4);
  w.put(0, 4);
  w.put(at, 8);
  w.put(1, 4);
}

}  // namespace

// Negative window bits make zlib write a bare stream with no header or checksum. An output buffer
// of deflateBound's size lets one Z_FINISH call finish the stream, and the result is cut to
// total_out. deflateEnd runs before the status check, so the stream is released on the throwing
// path too.
std::string raw_deflate(std::string_view text) {
  z_stream zs{};
  if (deflateInit2(&zs, Z_BEST_COMPRESSION, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY) != Z_OK)
    throw std::runtime_error("deflateInit2 failed");
  std::string out(deflateBound(&zs, static_cast<uLong>(text.size())), '\0');
  zs.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(text.data()));
  zs.avail_in = static_cast<uInt>(text.size());
  zs.next_out = reinterpret_cast<Bytef*>(out.data());
  zs.avail_out = static_cast<uInt>(out.size());
  const int status = deflate(&zs, Z_FINISH);
  out.resize(zs.total_out);
  deflateEnd(&zs);
  if (status != Z_STREAM_END) throw std::runtime_error("deflate did not finish");
  return out;
}

// The fixed seed gives the same text on every run. Each step is (random >> 16) % 201, which is 0
// to 200, less 201 / 2 = 100, so it falls between -100 and 100. Each column's running sum is
// printed as %10.5f in units of 1e-5.
std::string volume_columns(std::size_t rows) {
  constexpr int columns = 8;
  constexpr std::uint32_t step_range = 201;  // a step of -100 to 100 units
  constexpr double unit = 1e-5;
  std::uint32_t random = 12345;
  long long values[columns] = {};
  std::string text;
  char field[32];
  for (std::size_t row = 0; row < rows; ++row) {
    for (long long& value : values) {
      random = (random * 1103515245u + 12345u) & 0x7fffffffu;  // a plain linear congruence
      value += static_cast<long long>((random >> 16) % step_range) - step_range / 2;
      const int n = std::snprintf(field, sizeof field, "%10.5f", static_cast<double>(value) * unit);
      text.append(field, static_cast<std::size_t>(n));
    }
    text += "\r\n";
  }
  return text;
}

void patch(std::vector<std::uint8_t>& bytes, std::size_t at, std::uint64_t value,
           std::size_t width) {
  // at() throws std::out_of_range when the range runs past the end of bytes, so a bad offset fails
  // the test rather than writing out of bounds.
  for (std::size_t i = 0; i < width; ++i)
    bytes.at(at + i) = static_cast<std::uint8_t>(value >> 8 * i);
}

test_archive make_zip(const std::vector<test_member>& members, const archive_options& options) {
  writer w;
  test_archive archive;
  std::vector<member_facts> facts;
  for (const test_member& m : members) {
    facts.push_back(facts_of(m));
    // Recorded before put_local so that the central entry and the test both see where this
    // member's header starts.
    facts.back().offset = w.out.size();
    archive.local_offsets.push_back(w.out.size());
    put_local(w, m, facts.back());
  }
  archive.directory_offset = w.out.size();
  for (std::size_t i = 0; i < members.size(); ++i) put_central(w, members[i], facts[i]);
  const std::size_t directory_size = w.out.size() - archive.directory_offset;
  // The zip64 record and locator sit between the directory and the classic end record, and
  // end_offset is taken after them, so it still marks the classic record.
  if (options.zip64_end) put_zip64_end(w, members.size(), archive.directory_offset, directory_size);
  archive.end_offset = w.out.size();
  const bool z = options.zip64_end;
  w.put(end_signature, 4);
  w.put(0, 2);
  w.put(0, 2);
  // With a zip64 end record, the entry counts, directory size and directory offset are all markers
  // here, and the real values live in the zip64 record.
  w.put(z ? zip64_marker_16 : members.size(), 2);
  w.put(z ? zip64_marker_16 : members.size(), 2);
  w.put(z ? zip64_marker_32 : directory_size, 4);
  w.put(z ? zip64_marker_32 : archive.directory_offset, 4);
  w.put(options.comment.size(), 2);
  w.put(options.comment);
  archive.bytes = std::move(w.out);
  return archive;
}

}  // namespace cdmg2csv::zip::testing
