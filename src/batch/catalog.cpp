/*
 * Fixes the catalog's columns as one table pairing each name with an accessor into catalog_row.
 * The workers' CSV helpers build both the header and every row line from that table, so the two
 * cannot disagree in order. status_text gives the words written in the status column.
 */
#include "batch/catalog.h"

#include "constants.h"

namespace cdmg2csv::batch {
namespace {

// The columns, in order; the station always quoted, as it may be blank.
using column = workers::csv_column<catalog_row>;
using workers::text_column;

// The order here is the order in the file. Peaks, times and points are indexed 0, 1 and 2 for x, y
// and z, and only the station column passes true. A catalog_reader matches these same names in a
// file's header.
constexpr column columns[] = {
    text_column<catalog_row, [](catalog_row& r) -> std::string& { return r.folder; }>("folder"),
    text_column<catalog_row, [](catalog_row& r) -> std::string& { return r.record; }>("record"),
    text_column<catalog_row, [](catalog_row& r) -> std::string& { return r.status; }>("status"),
    text_column<catalog_row, [](catalog_row& r) -> std::string& { return r.rows; }>("rows"),
    text_column<catalog_row, [](catalog_row& r) -> std::string& { return r.summary.station; }>(
        "station", true),
    text_column<catalog_row,
                [](catalog_row& r) -> std::string& { return r.summary.peaks[0].value; }>("peak_x"),
    text_column<catalog_row,
                [](catalog_row& r) -> std::string& { return r.summary.peaks[0].time; }>("time_x"),
    text_column<catalog_row,
                [](catalog_row& r) -> std::string& { return r.summary.peaks[1].value; }>("peak_y"),
    text_column<catalog_row,
                [](catalog_row& r) -> std::string& { return r.summary.peaks[1].time; }>("time_y"),
    text_column<catalog_row,
                [](catalog_row& r) -> std::string& { return r.summary.peaks[2].value; }>("peak_z"),
    text_column<catalog_row,
                [](catalog_row& r) -> std::string& { return r.summary.peaks[2].time; }>("time_z"),
    text_column<catalog_row, [](catalog_row& r) -> std::string& { return r.summary.rate_check; }>(
        "rate_check"),
    text_column<catalog_row, [](catalog_row& r) -> std::string& { return r.summary.points[0]; }>(
        "points_x"),
    text_column<catalog_row, [](catalog_row& r) -> std::string& { return r.summary.points[1]; }>(
        "points_y"),
    text_column<catalog_row, [](catalog_row& r) -> std::string& { return r.summary.points[2]; }>(
        "points_z"),
    text_column<catalog_row, [](catalog_row& r) -> std::string& { return r.summary.length_check; }>(
        "length_check"),
    text_column<catalog_row, [](catalog_row& r) -> std::string& { return r.reason; }>("reason"),
};

}  // namespace

// Each enum value has its own word; a value outside the three falls out of the switch and is
// written as failed.
std::string_view status_text(catalog_status s) {
  switch (s) {
    case catalog_status::ok: return "ok";
    case catalog_status::failed: return "failed";
    case catalog_status::interrupted: return "interrupted";
  }
  return "failed";
}

// A span over the namespace-scope table, so it stays valid for the whole run.
std::span<const workers::csv_column<catalog_row>> catalog_columns() {
  return columns;
}

std::string catalog_header() {
  return workers::csv_header(catalog_columns());
}

std::string catalog_line(const catalog_row& row) {
  return workers::csv_line(catalog_columns(), row);
}

}  // namespace cdmg2csv::batch
