#include "input/read_component.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "input/decode_real_field.h"
#include "input/read_text_field.h"
#include "input/record_fields.h"
#include "input/skip_record.h"
#include "io/console_line.h"
#include "io/io_fatal.h"
#include "io/open_file.h"
#include "io/system.h"

namespace cdmg2csv {
namespace {

constexpr unsigned all_fields = (1u << fields_per_record) - 1;
static_assert(record_reader::padding >= record_fields_reach);
static_assert(unit11_buffer_size >= record_reader::storage_size);

int open_component(std::string_view name) {
  io_name_file(name);
  const int fd = sys::open(name, sys::open_mode::read);
  if (fd < 0) io_fatal(context::open, io_error::system(-fd));
  sys::file_info info;
  if (sys::look_up(fd, info) == 0) {
    // A directory opens for reading; refuse it here rather than at a read.
    if (info.kind == sys::file_kind::directory) {
      (void)sys::close(fd);
      io_fatal(context::open, io_error::system(EISDIR));
    }
    remember_input(info);
  }
  unit11 = open_file{};
  unit11.fd = fd;
  return fd;
}

void close_component() {
  const int fd = unit11.fd;
  unit11.fd = -1;
  (void)sys::close(fd);
}

// Keeps, of the fields taken from `from` on, those whose columns the view
// holds whole: one reaching past it was read with what follows the record.
void keep_fields_in_view(const record_view& view, std::size_t from, record_fields& fields) {
  for (int k = 0; k < fields_per_record; ++k)
    if (from + field_start(fields, k) + field_width > view.text.size())
      fields.taken &= (1u << k) - 1;
}

// The fields of the view from `from` on that are taken all at once, at
// most `count` of them.
void decode_whole_fields(const record_view& view, std::size_t from, int count,
                         record_fields& fields) {
  decode_record_fields(view.text.data() + from, count, fields);
  keep_fields_in_view(view, from, fields);
}

// Where a record whose fields take `length` columns ends, just past its
// line end; 0 if it runs on. Looks at two bytes from there.
std::size_t record_end(const char* p, std::size_t length) {
  if (p[length] == '\n') return length + 1;
  if (p[length] == '\r' && p[length + 1] == '\n') return length + 2;
  return 0;
}

// Reads the current record's fields into samples[0..7], each taken at once
// where it can be, the rest one by one. `fields` holds what was taken from
// the record's start, if `looked`. Returns whether the record was completed.
bool read_fields(record_reader& r, float* samples, record_fields& fields, bool looked) {
  const record_view view = reader_view(r, fields_per_record * field_width);
  // What was taken from the record's start holds for the fields the view
  // has whole. Once a field read alone ends elsewhere than where the batch
  // has the next start, the rest are taken again from there.
  if (looked)
    keep_fields_in_view(view, 0, fields);
  else
    decode_whole_fields(view, 0, fields_per_record, fields);
  std::size_t at = 0;
  std::size_t batch_at = 0;  // where the batch was taken from
  int k = 0;
  float retaken[fields_per_record];
  for (int j = 0; j < fields_per_record; ++j, ++k) {
    if (at == view.text.size() && view.at_terminator) {
      samples[j] = 0;  // past the record's end every field is blank
      continue;
    }
    if (at != batch_at + field_start(fields, k)) {
      batch_at = at;
      k = 0;
      fields.values = retaken;
      decode_whole_fields(view, at, fields_per_record - j, fields);
    }
    if (((fields.taken >> k) & 1) != 0) {
      samples[j] = fields.values[k];
      at += fields.consumed[k];
    } else if (!decode_real_field(view, at, field_width, implied_decimals, samples[j])) {
      return false;
    }
  }
  reader_advance(r, at);
  return reader_skip_line(r, view);
}

// Reads one data record into samples[0..7]. Returns whether it was completed,
// i.e. its line feed passed; the values of an incomplete one stay stored.
bool read_data_record(record_reader& r, float* samples) {
  io_begin(unit_file, format_data_record, direction::reading);
  bool completed = false;
  if (!r.end_of_file) {
    // The usual record, all at once: its eight fields taken together, then
    // its line end, all in the buffer already. The values of one that fills
    // its columns go straight to the samples: with its line end there,
    // every field is then decoded one way or another, or the run ends.
    constexpr std::size_t length = fields_per_record * field_width;
    float taken[fields_per_record];
    const char* p = r.buffer + r.pos;
    const bool looked = r.end - r.pos >= length + 2;
    const std::size_t full_end = looked ? record_end(p, length) : 0;
    record_fields fields;
    fields.values = full_end != 0 ? samples : taken;
    std::size_t end = 0;
    if (looked) {
      decode_record_fields(p, fields_per_record, fields);
      // Where the fields end at column 80, the next record's place comes
      // from the bytes there, on a branch the processor predicts, and not
      // from the columns decoding worked out: the next record need not wait
      // for this one's decoding. Fields that commas ended early leave the
      // line end sooner.
      const std::size_t fields_end =
          field_start(fields, fields_per_record - 1) + fields.consumed[fields_per_record - 1];
      if (fields.taken == all_fields) {
        if (fields_end == length && full_end != 0) [[likely]]
          end = full_end;
        else
          end = record_end(p, fields_end);
      }
    }
    if (end != 0) {
      if (fields.values != samples) std::copy_n(taken, fields_per_record, samples);
      reader_advance(r, end);
      completed = true;
    } else {
      completed = read_fields(r, samples, fields, looked);
      r.end_of_file = !completed;
    }
  }
  io_end_formatted();
  return completed;
}

// The store is full: any further byte would be a record it cannot hold.
void check_no_more_records(record_reader& r) {
  io_begin(unit_file, format_data_record, direction::reading);
  if (reader_has_more(r))
    io_fatal(context::fmt, io_error::program(own_error::too_many_data_records));
  io_end_formatted();
}

}  // namespace

int read_component(const text_field& name, sample_array& samples) {
  record_reader r;
  reader_open(r, open_component(trimmed_name(name)), unit_file, unit11_buffer);

  for (int k = 0; k < header_lines_before_shown; ++k) skip_record(r);
  const text_field line = read_text_field(r);
  console_line({std::string_view(line.data(), line.size())});
  for (int k = 0; k < header_lines_after_shown; ++k) skip_record(r);

  int i = 0;
  int in = 1;
  for (;;) {
    in = fields_per_record * i + 1;
    if (i == max_data_records) {
      check_no_more_records(r);
      break;
    }
    if (!read_data_record(r, &samples[in - 1])) break;
    ++i;
  }
  console_line({"i,in=", i, in});
  const int nt = fields_per_record * i - fields_per_record;
  console_line({"nt=", nt});

  close_component();
  return nt;
}

}  // namespace cdmg2csv
