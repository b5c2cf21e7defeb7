/*
 * Defines the volume catalog's CSV columns as one constexpr table in which each column has a name,
 * a writer that turns a field of volume_row into text and a reader that parses it back. The
 * header, every line and the reading of an old catalog all walk that same table, so a column added
 * or moved there changes all three together. Whole numbers write zero as an empty field and read
 * an empty field back as zero.
 */
#include "volumes/volume_catalog.h"

#include <charconv>
#include <cstdio>

#include "workers/catalog_file.h"
#include "workers/csv_columns.h"

namespace cdmg2csv::volumes {
namespace {

using column = workers::csv_column<volume_row>;
using workers::text_column;

// A whole number as text, empty for none (0), and read back so.
template <class number>
bool number_of(const std::string& text, number& n) {
  // Empty reads as 0, the inverse of unless_zero, so a zero survives a round trip as an empty
  // field.
  if (text.empty()) {
    n = 0;
    return true;
  }
  // The whole text must parse: "12x" or "1.5" fail, while a leading minus is accepted for signed
  // types.
  const auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), n);
  return ec == std::errc{} && ptr == text.data() + text.size();
}

std::string unless_zero(long long n) {
  return n == 0 ? std::string() : std::to_string(n);
}

// The order here is the order of the header's names and of every line's fields.
constexpr column columns[] = {
    text_column<volume_row, [](volume_row& r) -> std::string& { return r.volume; }>("volume"),
    {"channel", [](const volume_row& r) { return unless_zero(r.channel.channel); },
     [](volume_row& r, const std::string& t) { return number_of(t, r.channel.channel); }},
    {"station_channel", [](const volume_row& r) { return unless_zero(r.channel.station_channel); },
     [](volume_row& r, const std::string& t) { return number_of(t, r.channel.station_channel); }},
    text_column<volume_row, [](volume_row& r) -> std::string& { return r.channel.orientation; }>(
        "orientation"),
    text_column<volume_row, [](volume_row& r) -> std::string& { return r.channel.station; }>(
        "station"),
    text_column<volume_row, [](volume_row& r) -> std::string& { return r.status; }>("status"),
    // The values read, where the channel was converted.
    {"points",
     [](const volume_row& r) {
       // Points are written only for "ok" rows; any other row writes an empty field, which reads
       // back as 0.
       return r.status == "ok" ? std::to_string(r.channel.points) : std::string();
     },
     [](volume_row& r, const std::string& t) { return number_of(t, r.channel.points); }},
    text_column<volume_row, [](volume_row& r) -> std::string& { return r.channel.dt; }>("dt"),
    text_column<volume_row, [](volume_row& r) -> std::string& { return r.channel.units; }>("units"),
    text_column<volume_row, [](volume_row& r) -> std::string& { return r.channel.peak; }>("peak"),
    text_column<volume_row, [](volume_row& r) -> std::string& { return r.channel.time_of_peak; }>(
        "time_of_peak"),
    text_column<volume_row, [](volume_row& r) -> std::string& { return r.channel.stated_peak; }>(
        "stated_peak"),
    text_column<volume_row, [](volume_row& r) -> std::string& { return r.channel.stated_time; }>(
        "stated_time"),
    text_column<volume_row, [](volume_row& r) -> std::string& { return r.channel.check; }>("check"),
    text_column<volume_row, [](volume_row& r) -> std::string& { return r.reason; }>("reason"),
    // Last, that the columns before it keep their places for older readers.
    text_column<volume_row, [](volume_row& r) -> std::string& { return r.channel.dampings; }>(
        "dampings"),
};

}  // namespace

std::span<const workers::csv_column<volume_row>> volume_catalog_columns() {
  return columns;
}

std::string volume_catalog_header() {
  return workers::csv_header(volume_catalog_columns());
}

std::string volume_catalog_line(const volume_row& row) {
  return workers::csv_line(volume_catalog_columns(), row);
}

// Rows are grouped by volume path; within a volume they keep their file order, and duplicates are
// appended. A catalog that cannot be opened gives an empty map.
std::map<std::string, std::vector<volume_row>> read_volume_catalog(const std::string& path) {
  std::map<std::string, std::vector<volume_row>> rows;
  std::FILE* file = workers::open_old_catalog(path);
  if (file == nullptr) return rows;
  workers::csv_reader<volume_row> reader(file, volume_catalog_columns());
  for (volume_row row; reader.next(row);) rows[row.volume].push_back(std::move(row));
  std::fclose(file);
  return rows;
}

}  // namespace cdmg2csv::volumes
