#include "input/read_data_record.h"

#include <algorithm>

#include "input/decode_real_field.h"
#include "io/io_state.h"
#include "kernels/kernels.h"

namespace cdmg2csv {
namespace {

constexpr unsigned all_fields = (1u << fields_per_record) - 1;
constexpr std::size_t record_length = fields_per_record * field_width;
static_assert(record_reader::padding >= record_fields_reach);

// Keeps, of the fields taken from `from` on, those whose columns the view
// holds whole: one reaching past it was read with what follows the record.
void keep_fields_in_view(const record_view& view, std::size_t from, record_fields& fields) {
  for (int k = 0; k < fields_per_record; ++k)
    if (from + field_start(fields, k) + field_width > view.text.size())
      fields.taken &= (1u << k) - 1;
}

// The fields of the view from `from` on that the kernel takes, at most
// `count` of them.
void decode_whole_fields(const record_view& view, std::size_t from, int count,
                         record_fields& fields) {
  kernels().decode_record_fields(view.text.data() + from, count, fields);
  keep_fields_in_view(view, from, fields);
}

// Where a record whose fields take `length` columns ends, just past its
// line end; 0 if it runs on. Looks at two bytes from there.
std::size_t record_end(const char* p, std::size_t length) {
  if (p[length] == '\n') return length + 1;
  if (p[length] == '\r' && p[length + 1] == '\n') return length + 2;
  return 0;
}

// Reads the current record's fields into samples[0..7], each taken by the
// kernel where it can be, the rest by the general decoder one by one.
// `fields` holds what the kernel took from the record's start, if `looked`.
// Returns whether the record was completed.
bool read_fields(record_reader& r, float* samples, record_fields& fields, bool looked) {
  const record_view view = reader_view(r, record_length);
  // What was taken from the record's start holds for the fields the view
  // has whole. Once a field read alone ends elsewhere than where the kernel
  // has the next start, the rest are taken again from there.
  if (looked)
    keep_fields_in_view(view, 0, fields);
  else
    decode_whole_fields(view, 0, fields_per_record, fields);
  std::size_t at = 0;
  std::size_t kernel_at = 0;  // where the kernel took its fields from
  int k = 0;
  float retaken[fields_per_record];
  for (int j = 0; j < fields_per_record; ++j, ++k) {
    if (at == view.text.size() && view.at_terminator) {
      samples[j] = 0;  // past the record's end every field is blank
      continue;
    }
    if (at != kernel_at + field_start(fields, k)) {
      kernel_at = at;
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

}  // namespace

bool read_data_record(record_reader& r, float* samples) {
  io_begin(unit_file, format_data_record, direction::reading);
  bool completed = false;
  if (!r.end_of_file) {
    // The usual record, all at once: its eight fields taken together, then
    // its line end, all in the buffer already. The values of one that fills
    // its columns go straight to the samples: with its line end there,
    // every field is then decoded one way or another, or the run ends.
    float taken[fields_per_record];
    const char* p = r.buffer + r.pos;
    const bool looked = r.end - r.pos >= record_length + 2;
    const std::size_t full_end = looked ? record_end(p, record_length) : 0;
    record_fields fields;
    fields.values = full_end != 0 ? samples : taken;
    std::size_t end = 0;
    if (looked) {
      kernels().decode_record_fields(p, fields_per_record, fields);
      // Where the fields end at column 80, the next record's place comes
      // from the bytes there, on a branch the processor predicts, and not
      // from the columns decoding worked out: the next record need not wait
      // for this one's decoding. Fields that commas ended early leave the
      // line end sooner.
      const std::size_t fields_end =
          field_start(fields, fields_per_record - 1) + fields.consumed[fields_per_record - 1];
      if (fields.taken == all_fields) {
        if (fields_end == record_length && full_end != 0) [[likely]]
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

}  // namespace cdmg2csv
