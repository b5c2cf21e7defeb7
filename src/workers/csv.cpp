/*
 * Writes and reads the catalogs' CSV: append_csv_field quotes a field onto a line, take_csv_record
 * splits one record off a text, and csv_record_reader feeds it from a stream, reading until
 * record_length finds a line end outside quotes.
 */
#include "workers/csv.h"

namespace cdmg2csv::workers {
namespace {

constexpr std::size_t read_piece = 64 * 1024;

// The length of the first whole record of `text`, line end included, or
// npos where it runs on past the text.
std::size_t record_length(std::string_view text) {
  bool quoted = false;
  for (std::size_t k = 0; k < text.size(); ++k) {
    // A doubled quote flips the state twice, leaving it as it was.
    if (text[k] == '"') quoted = !quoted;
    if (text[k] == '\n' && !quoted) return k + 1;
  }
  return std::string_view::npos;
}

}  // namespace

void append_csv_field(std::string& line, std::string_view field, bool first, bool always_quoted) {
  if (!first) line += ',';
  if (!always_quoted && field.find_first_of(",\"\r\n") == std::string_view::npos) {
    line += field;
    return;
  }
  line += '"';
  for (const char c : field) {
    if (c == '"') line += '"';
    line += c;
  }
  line += '"';
}

bool take_csv_record(std::string_view& text, std::vector<std::string>& fields) {
  // An empty line still gives one empty field.
  fields.assign(1, std::string());
  if (text.empty()) return false;
  bool quoted = false;
  std::size_t k = 0;
  for (; k < text.size(); ++k) {
    const char c = text[k];
    if (quoted) {
      if (c != '"') {
        fields.back() += c;
      } else if (k + 1 < text.size() && text[k + 1] == '"') {
        fields.back() += '"';
        ++k;
      } else {
        quoted = false;
      }
    } else if (c == '"') {
      quoted = true;
    } else if (c == ',') {
      fields.emplace_back();
    } else if (c == '\n') {
      ++k;
      break;
    } else if (c != '\r') {
      fields.back() += c;
    }
  }
  // For x,"a""b" CR LF the fields are x and a"b, and text resumes after the LF.
  text.remove_prefix(k);
  return true;
}

bool csv_record_reader::next(std::vector<std::string>& fields) {
  for (;;) {
    const std::size_t length = record_length(buffer_);
    if (length != std::string_view::npos || at_end_) {
      std::string_view text = std::string_view(buffer_).substr(0, length);
      const bool taken = take_csv_record(text, fields);
      // At the end, whatever is left is the last record, even without a line end; nothing left
      // gives false.
      buffer_.erase(0, length == std::string_view::npos ? buffer_.size() : length);
      return taken;
    }
    char piece[read_piece];
    const std::size_t n = std::fread(piece, 1, sizeof piece, file_);
    if (n == 0) at_end_ = true;
    buffer_.append(piece, n);
  }
}

}  // namespace cdmg2csv::workers
