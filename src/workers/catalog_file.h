#pragma once

#include <cstdio>
#include <string>
#include <string_view>

namespace cdmg2csv::workers {

/// A catalog file as a run writes it, row by row: the batch's, one row a
/// record, and the volumes', one row a channel. A regular file (or a
/// new one) is written beside itself, as NAME.partial, and put in its place
/// only when whole, so that the old one, which --resume reads meanwhile,
/// stays whole until then; through a link, that is the file the link leads
/// to. A path that is not a regular file (a device, a FIFO, or a link to
/// one) is written through, as the user asked.
/// The old catalog at `path`, opened for reading as a C stream, for
/// --resume: nullptr where there is none, or it is not a regular file (a
/// FIFO's or a device's rows are nothing to resume from, and reading one
/// would wait for a writer).
std::FILE* open_old_catalog(const std::string& path);

class catalog_file {
 public:
  catalog_file() = default;
  ~catalog_file();
  catalog_file(const catalog_file&) = delete;
  catalog_file& operator=(const catalog_file&) = delete;

  /// Opens the catalog for writing and writes `header`, its first row
  /// without a line end. Empty, or why it cannot be written ("cannot write
  /// catalog.csv.partial: Permission denied"), with nothing left behind. A
  /// FIFO is waited for until it has a reader, or a stop comes (then the
  /// reason says so, and stop_signal is set).
  std::string open(const std::string& path, std::string_view header);

  /// Adds a row, as CSV without its line end. A failed write is remembered
  /// and reported by finish.
  void add(std::string_view row);

  /// Writes what is left and puts the catalog in place. Empty, or why it
  /// could not be written ("cannot write catalog.csv: No space left on
  /// device"); then no partial file is left.
  std::string finish();

 private:
  void write_out();
  void write_through();
  std::string failure(const std::string& name, int error);

  std::string path_;     // as the user gave it
  std::string target_;   // where the catalog goes: the path, or the file a link leads to
  std::string partial_;  // written first, then renamed; empty when written through
  int fd_ = -1;
  std::string waiting_;  // rows not yet written
  int error_ = 0;        // the first write's failure, as -errno
};

}  // namespace cdmg2csv::workers
