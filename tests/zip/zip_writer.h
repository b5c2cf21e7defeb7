#pragma once

// A small zip writer for the tests: archives made in memory, valid or
// hostile by the member's settings, so that no test depends on a file or
// another program.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace cdmg2csv::zip::testing {

struct test_member {
  std::string name{};
  std::string content{};
  // 8 deflates the content; any other method stores the content as it is.
  std::uint16_t method = 8;
  std::uint16_t flags = 0;
  bool zip64 = false;                          // sizes and offset in zip64 extra fields
  bool data_descriptor = false;                // sizes and CRC after the data, zeros before
  std::optional<std::uint32_t> stated_crc{};   // in place of the true CRC
  std::optional<std::uint64_t> stated_size{};  // in place of the true size
  std::optional<std::string> local_name{};     // in the local header only
  std::size_t cut_data = 0;                    // bytes of the compressed data left out
  // Zeros after a deflate stream's end, which an inflater ignores: counted
  // in the compressed size, they set the member's ratio.
  std::size_t pad_data = 0;
};

struct test_archive {
  std::vector<std::uint8_t> bytes;
  std::vector<std::size_t> local_offsets;  // each member's local header
  std::size_t directory_offset = 0;
  std::size_t end_offset = 0;  // the classic end record
};

struct archive_options {
  bool zip64_end = false;  // zip64 end record and locator, classic fields all ones
  std::string comment{};
};

test_archive make_zip(const std::vector<test_member>& members, const archive_options& options = {});

/// The archive's bytes alone, as a file holds them.
inline std::string zip_bytes(const std::vector<test_member>& members) {
  const std::vector<std::uint8_t> bytes = make_zip(members).bytes;
  return std::string(bytes.begin(), bytes.end());
}

/// `text` deflated as a raw stream, at zlib's best compression.
std::string raw_deflate(std::string_view text);

/// Writes `value` as `width` little-endian bytes at `at`.
void patch(std::vector<std::uint8_t>& bytes, std::size_t at, std::uint64_t value,
           std::size_t width);

/// `rows` lines of eight columns of numbers, each column a random walk, as
/// a volume's samples read: they deflate to about a quarter of their size.
std::string volume_columns(std::size_t rows);

/// `bytes` bytes of empty lines, CR LF each: a volume's bomb, deflating to
/// about a thousandth of its size.
inline std::string blank_lines(std::size_t bytes) {
  std::string text(bytes, '\n');
  for (std::size_t i = 0; i < bytes; i += 2) text[i] = '\r';
  return text;
}

inline std::vector<std::uint8_t> bytes_of(std::string_view text) {
  return {text.begin(), text.end()};
}

}  // namespace cdmg2csv::zip::testing
