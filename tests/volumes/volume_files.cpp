/*
 * Reads and writes the test files and edits their text line by line. `fixture` and
 * `format_fixture` resolve names against a folder fixed at build time, and every read and write is
 * binary, so CR LF ends and a Ctrl-Z tail pass through unchanged. `fresh_folder` makes a randomly
 * named folder under the temporary folder and removes it when destroyed. The line helpers share
 * `line_start` and `text_end`: lines are 1-based, split at LF, and a CR just before the LF counts
 * as line end, not text.
 */
#include "volumes/volume_files.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <stdexcept>

namespace cdmg2csv::testing {
namespace {

// Where line `line` (1-based) begins in `bytes`, or its size.
std::size_t line_start(const std::string& bytes, std::size_t line) {
  std::size_t at = 0;
  for (std::size_t k = 1; k < line && at < bytes.size(); ++k) {
    at = bytes.find('\n', at);
    at = at == std::string::npos ? bytes.size() : at + 1;
  }
  return at;
}

// The end of the line's text, before its CR LF or LF.
std::size_t text_end(const std::string& bytes, std::size_t start) {
  std::size_t end = bytes.find('\n', start);
  if (end == std::string::npos) end = bytes.size();
  // Only one CR directly before the LF or the end is dropped, and the check on `start` keeps an
  // empty line from stepping back into the previous one.
  if (end > start && bytes[end - 1] == '\r') --end;
  return end;
}

}  // namespace

std::string fixture(const std::string& name) {
  return read_file(std::string(CDMG2CSV_VOLUMES_DIR) + "/" + name);
}

std::string format_fixture(const std::string& name) {
  return read_file(std::string(CDMG2CSV_VOLUMES_DIR) + "/../formats/" + name);
}

std::string read_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error("cannot read " + path);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

void write_file(const std::string& path, std::string_view bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  if (!out) throw std::runtime_error("cannot write " + path);
}

fresh_folder::fresh_folder() {
  std::random_device random;
  auto base = std::filesystem::temp_directory_path();
  // A name already taken makes `create_directory` return false and another number is drawn; other
  // filesystem errors throw.
  for (;;) {
    auto candidate = base / ("volumes-test-" + std::to_string(random()));
    if (std::filesystem::create_directory(candidate)) {
      path = candidate.string();
      return;
    }
  }
}

fresh_folder::~fresh_folder() {
  std::error_code ec;
  // The `error_code` overload keeps a failed removal from throwing out of the destructor.
  std::filesystem::remove_all(path, ec);
}

std::string fresh_folder::at(const std::string& name) const {
  return (std::filesystem::path(path) / name).string();
}

std::vector<std::string> fresh_folder::names() const {
  std::vector<std::string> found;
  for (const auto& entry : std::filesystem::directory_iterator(path)) {
    found.push_back(entry.path().filename().string());
  }
  std::sort(found.begin(), found.end());
  return found;
}

std::string with_line(const std::string& bytes, std::size_t line, const std::string& text) {
  std::size_t start = line_start(bytes, line);
  std::string out = bytes;
  return out.replace(start, text_end(bytes, start) - start, text);
}

std::string line_of(const std::string& bytes, std::size_t line) {
  std::size_t start = line_start(bytes, line);
  return bytes.substr(start, text_end(bytes, start) - start);
}

std::size_t line_containing(const std::string& bytes, const std::string& text) {
  std::size_t at = bytes.find(text);
  if (at == std::string::npos) return 0;
  return static_cast<std::size_t>(
             std::count(bytes.begin(), bytes.begin() + static_cast<long>(at), '\n')) +
         1;
}

std::string trimmed_lines(const std::string& bytes) {
  std::string out;
  std::size_t start = 0;
  while (start < bytes.size()) {
    std::size_t end = text_end(bytes, start);
    std::size_t cut = end;
    while (cut > start && bytes[cut - 1] == ' ') --cut;
    std::size_t next = bytes.find('\n', end);
    next = next == std::string::npos ? bytes.size() : next + 1;
    out += bytes.substr(start, cut - start);
    out += bytes.substr(end, next - end);
    start = next;
  }
  return out;
}

std::string first_lines(const std::string& bytes, std::size_t lines) {
  // Line `lines + 1` starts just after line `lines`' end, so the last kept line keeps its line
  // end; asking for more lines than exist returns everything.
  return bytes.substr(0, line_start(bytes, lines + 1));
}

}  // namespace cdmg2csv::testing
