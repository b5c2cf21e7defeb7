#pragma once

#include <cstddef>
#include <cstdint>

// Every fixed number of the zip layout the reader uses. All fields are
// little-endian; offsets count from the record's signature.
//
//   RECORD                      SIGNATURE    FIXED SIZE  FIELDS USED (OFFSET)
//   local file header           0x04034b50   30          flags 6, method 8, crc 14,
//                                                        compressed 18, size 22,
//                                                        name length 26, extra length 28
//   central directory entry     0x02014b50   46          flags 8, method 10, crc 16,
//                                                        compressed 20, size 24,
//                                                        name length 28, extra length 30,
//                                                        comment length 32, disk 34,
//                                                        local header offset 42
//   end of central directory    0x06054b50   22          disk 4, directory disk 6,
//                                                        entries here 8, entries 10,
//                                                        directory size 12, offset 16,
//                                                        comment length 20
//   zip64 end locator           0x07064b50   20          zip64 end offset 8, disks 16
//   zip64 end of directory      0x06064b50   56          disk 16, directory disk 20,
//                                                        entries here 24, entries 32,
//                                                        directory size 40, offset 48
//   zip64 extra field           id 0x0001    4 + data    in order, each only where the
//                                                        entry's field is all ones: size,
//                                                        compressed, local header offset
//                                                        (8 bytes each), disk (4)

namespace cdmg2csv::zip {

inline constexpr std::uint32_t local_header_signature = 0x04034b50;
inline constexpr std::size_t local_header_size = 30;
inline constexpr std::size_t local_flags = 6;
inline constexpr std::size_t local_method = 8;
inline constexpr std::size_t local_crc = 14;
inline constexpr std::size_t local_compressed_size = 18;
inline constexpr std::size_t local_size = 22;
inline constexpr std::size_t local_name_length = 26;
inline constexpr std::size_t local_extra_length = 28;

inline constexpr std::uint32_t central_entry_signature = 0x02014b50;
inline constexpr std::size_t central_entry_size = 46;
inline constexpr std::size_t central_flags = 8;
inline constexpr std::size_t central_method = 10;
inline constexpr std::size_t central_crc = 16;
inline constexpr std::size_t central_compressed_size = 20;
inline constexpr std::size_t central_size = 24;
inline constexpr std::size_t central_name_length = 28;
inline constexpr std::size_t central_extra_length = 30;
inline constexpr std::size_t central_comment_length = 32;
inline constexpr std::size_t central_disk = 34;
inline constexpr std::size_t central_local_offset = 42;

inline constexpr std::uint32_t end_signature = 0x06054b50;
inline constexpr std::size_t end_record_size = 22;
inline constexpr std::size_t end_disk = 4;
inline constexpr std::size_t end_directory_disk = 6;
inline constexpr std::size_t end_entries_here = 8;
inline constexpr std::size_t end_entries = 10;
inline constexpr std::size_t end_directory_size = 12;
inline constexpr std::size_t end_directory_offset = 16;
inline constexpr std::size_t end_comment_length = 20;
inline constexpr std::size_t max_comment_length = 0xffff;

inline constexpr std::uint32_t zip64_locator_signature = 0x07064b50;
inline constexpr std::size_t zip64_locator_size = 20;
inline constexpr std::size_t zip64_locator_end_offset = 8;
inline constexpr std::size_t zip64_locator_disks = 16;

inline constexpr std::uint32_t zip64_end_signature = 0x06064b50;
inline constexpr std::size_t zip64_end_size = 56;
inline constexpr std::size_t zip64_end_disk = 16;
inline constexpr std::size_t zip64_end_directory_disk = 20;
inline constexpr std::size_t zip64_end_entries_here = 24;
inline constexpr std::size_t zip64_end_entries = 32;
inline constexpr std::size_t zip64_end_directory_size = 40;
inline constexpr std::size_t zip64_end_directory_offset = 48;

inline constexpr std::uint16_t zip64_extra_id = 0x0001;
inline constexpr std::size_t extra_header_size = 4;  // id, then data length

// A 16- or 32-bit field all ones: the value is in the zip64 records.
inline constexpr std::uint16_t zip64_marker_16 = 0xffff;
inline constexpr std::uint32_t zip64_marker_32 = 0xffffffff;

// General-purpose flag bits.
inline constexpr std::uint16_t flag_encrypted = 1u << 0;
inline constexpr std::uint16_t flag_data_descriptor = 1u << 3;
inline constexpr std::uint16_t flag_strong_encryption = 1u << 6;
inline constexpr std::uint16_t flag_utf8_name = 1u << 11;  // else the name is code page 437

// Compression methods the reader extracts.
inline constexpr std::uint16_t method_stored = 0;
inline constexpr std::uint16_t method_deflated = 8;

// A deflate stream cannot grow more than this many times: its densest
// block repeats a 258-byte match for two bits.
inline constexpr std::uint64_t max_deflate_ratio = 1032;

}  // namespace cdmg2csv::zip
