#pragma once

#include <cstddef>
#include <string_view>

#include "constants.h"

namespace cdmg2csv {

/// Reads a file strictly forward through a fixed buffer, so that a line of
/// any length costs no more memory and a pipe reads like a file.
struct record_reader {
  static constexpr std::size_t buffer_size = read_buffer_size;
  // Room after the data that readers of a record may look into without
  // regard to what it holds, so that they can read whole vectors: a record's
  // eight fields at once, from any start.
  static constexpr std::size_t padding = read_buffer_padding;
  static constexpr std::size_t storage_size = buffer_size + padding;

  int fd = -1;
  int unit = 0;  // how diagnostics name this file
  char* buffer = nullptr;
  std::size_t pos = 0;       // next unread byte
  std::size_t end = 0;       // end of the bytes read so far
  bool stream_done = false;  // read() has reported the end of the stream
  // Set by the first read operation that meets the end of the file; the next
  // read operation on the file is then a failure.
  bool end_of_file = false;
};

/// Starts reading `fd`, known as `unit`, with `storage` (storage_size bytes).
void reader_open(record_reader& r, int fd, int unit, char* storage);

/// The start of the current record, as far as a fixed-width read can look: at
/// most `limit` characters, stopping at the record's terminator (a line feed,
/// or a carriage return right before one) or at the end of the file.
struct record_view {
  std::string_view text;
  bool at_terminator;          // text stops at the terminator
  bool at_end;                 // the file ends within `limit` characters, at the end of text
  const char* next = nullptr;  // with at_terminator: just past the line feed
};
record_view reader_view(record_reader& r, std::size_t limit);

/// Passes over `n` characters of the current record (n within its view).
void reader_advance(record_reader& r, std::size_t n);

/// Passes over the rest of the current record, its line feed included.
/// Returns false, and passes over everything, when the file ends first.
bool reader_skip_line(record_reader& r);

/// The same after a view of the record: at once where the view has seen its
/// line feed.
bool reader_skip_line(record_reader& r, const record_view& view);

/// Whether any byte is left to read.
bool reader_has_more(record_reader& r);

}  // namespace cdmg2csv
