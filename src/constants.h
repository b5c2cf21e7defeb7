#pragma once

#include <string_view>

// Every fixed number of the record layout, the store and the table.
//
//   WHAT                              VALUE
//   time step between samples, dt     single-precision value nearest 0.005
//   samples per component (store)     33000, i.e. 4125 data records
//   header                            39 lines: 5 skipped, the 6th shown, 33 skipped
//   data record                       8 fields of 10 columns, 4 implied decimals
//   text field (header line, names)   80 columns, blank-filled
//   table row                         time F7.3, then x, y, z as F10.3, comma-separated
//   units                             0 stderr, 5 stdin, 6 stdout, 11 the one open file
//   buffers                           64 KiB for each file read, whole rows up to 64 KiB written

namespace cdmg2csv {

inline constexpr float dt = 0.005f;

inline constexpr int store_size = 33000;
inline constexpr int components = 3;  // x, y and z, each a file of its own

inline constexpr int header_lines_before_shown = 5;
inline constexpr int header_lines_after_shown = 33;
inline constexpr int header_length = header_lines_before_shown + 1 + header_lines_after_shown;

inline constexpr int fields_per_record = 8;
inline constexpr int field_width = 10;
inline constexpr int implied_decimals = 4;
inline constexpr int max_data_records = store_size / fields_per_record;

inline constexpr int text_field_width = 80;

inline constexpr int time_width = 7;
inline constexpr int value_width = 10;
inline constexpr int table_decimals = 3;
// Rows end as the platform's text files end their lines.
#ifdef _WIN32
inline constexpr char row_end[] = "\r\n";
#else
inline constexpr char row_end[] = "\n";
#endif
// Four fields, three commas and the line end.
inline constexpr int row_length = time_width + 3 * (1 + value_width) + sizeof row_end - 1;

inline constexpr int unit_stdin = 5;
inline constexpr int unit_stdout = 6;
inline constexpr int unit_file = 11;

// One read fills this much of a file's buffer; the table is written in
// whole rows up to the same size. Past the data read, a reader may look at
// as many bytes again as the padding, so that it reads whole vectors.
inline constexpr int read_buffer_size = 64 * 1024;
inline constexpr int read_buffer_padding = 96;
inline constexpr int table_buffer_size = read_buffer_size / row_length * row_length;

inline constexpr int exit_normal = 0;
inline constexpr int exit_interrupted = 1;
// What a run says on standard error as an interrupt or a termination request
// ends it: how the archive programs tell, from a worker's end, which of the
// two stops reached it.
inline constexpr std::string_view termination_line = "Killed\n";
inline constexpr std::string_view interrupt_line = "Interrupt\n";
// The batch converters: a record, or their catalog, failed.
inline constexpr int exit_failures = 1;
// Arguments the program does not take: nothing was run.
inline constexpr int exit_misuse = 2;
// The batch converters found nothing to convert where they were sent.
inline constexpr int exit_nothing_to_convert = 2;
// What a Windows program ended by abort exits with: the default action of
// SIGABRT there.
inline constexpr int exit_windows_abort = 3;

// The names a conversion reads: the three components, then the table.
inline constexpr int names_per_run = components + 1;

// Names used when the answer to a component prompt is blank.
inline constexpr const char* conventional_names[components] = {"ZRB-000.txt", "ZRB-270.txt",
                                                               "ZRB-UP.txt"};

}  // namespace cdmg2csv
