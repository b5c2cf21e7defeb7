/*
 * Writes a channel's table as CSV: a header row built from each series' name, units and damping,
 * then one row per sample index. Rows are laid out into a reused row_buffer and sent in large
 * writes. Before each row, row_room bounds its bytes; when the free space falls short, the
 * buffered rows are written out and the buffer is grown if that one row needs more. A row's time
 * is taken from the channel's times text when present, otherwise computed as k times the scaled
 * step.
 */
#include "volumes/channel_table.h"

#include <algorithm>

#include "formats/decimal_text.h"
#include "formats/format_limits.h"
#include "formats/volume_text.h"
#include "volumes/volume_outputs.h"

namespace cdmg2csv::volumes {
namespace {

// The most bytes a time takes: 20 digits of k × dt, its point and decimals.
constexpr std::size_t time_room = 24 + static_cast<std::size_t>(max_step_decimals);

// The table is as long as the longest column. A shorter series leaves empty cells, so a row ends
// ", " with nothing after the comma for it.
std::size_t rows_of(const channel& c) {
  std::size_t rows = c.times.size();
  for (const data_series& s : c.series) rows = std::max(rows, s.fields.size());
  return rows;
}

// Lays out row k at `out`; the bytes written. Room for it was made sure of.
std::size_t lay_out_row(const channel& c, std::size_t k, char* out) {
  std::size_t n = 0;
  if (!c.times.empty()) {
    n = normalise_decimal(c.times[k], out);
  } else {
    // The product is taken in 64 bits.
    auto time = static_cast<std::uint64_t>(c.dt_scaled) * k;
    n = render_scaled(time, c.dt_decimals, out);
  }
  for (const data_series& s : c.series) {
    out[n++] = ',';
    if (k < s.fields.size()) n += normalise_decimal(s.fields[k], out + n);
  }
  out[n++] = table_row_end;
  return n;
}

std::size_t row_room(const channel& c, std::size_t k) {
  // time_room is counted even when the time comes from text, so the bound only over-estimates. The
  // final 1 is the row end.
  std::size_t room = time_room + (c.times.empty() ? 0 : normalised_size(c.times[k])) + 1;
  for (const data_series& s : c.series) {
    room += 1 + (k < s.fields.size() ? normalised_size(s.fields[k]) : 0);
  }
  return room;
}

}  // namespace

std::string table_header_column(const data_series& s) {
  std::string column(series_name(s));
  if (!s.units.empty()) column = join({column, "_", s.units});
  return s.damping.empty() ? column : join({column, "_damping_", s.damping});
}

std::string table_header(const channel& c) {
  std::string header(c.spectra ? period_column : time_column);
  for (const data_series& s : c.series) {
    header.push_back(',');
    header.append(table_header_column(s));
  }
  header.push_back(table_row_end);
  return header;
}

volume_error write_channel_table(const channel& c, output_file& out, row_buffer& buffer) {
  auto make_room = [&](std::size_t room) {
    if (buffer.size >= room) return;
    buffer.bytes.reset(new char[room]);
    buffer.size = room;
  };
  make_room(channel_table_buffer_size);
  volume_error e = write_output(out, table_header(c));
  std::size_t used = 0;
  std::size_t rows = rows_of(c);
  for (std::size_t k = 0; k < rows && !failed(e); ++k) {
    std::size_t room = row_room(c, k);
    if (buffer.size - used < room) {
      e = write_output(out, {buffer.bytes.get(), used});
      used = 0;
      // The buffer is empty after the flush, so make_room only grows it when this single row
      // exceeds its whole size.
      make_room(room);
    }
    used += lay_out_row(c, k, buffer.bytes.get() + used);
  }
  // The last partial buffer goes out only if no earlier write failed.
  if (!failed(e)) e = write_output(out, {buffer.bytes.get(), used});
  return e;
}

}  // namespace cdmg2csv::volumes
