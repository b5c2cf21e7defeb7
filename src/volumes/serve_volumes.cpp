#include "volumes/serve_volumes.h"

#include <charconv>
#include <string>

#include "batch/worker_process.h"
#include "constants.h"
#include "io/process.h"
#include "io/system.h"
#include "volumes/convert_archive.h"
#include "volumes/convert_volume.h"
#include "volumes/volume_protocol.h"

namespace cdmg2csv::volumes {
namespace {

constexpr int exit_broken_request = 2;

// The requests on standard input: each a length, a line end and a path.
class request_reader {
 public:
  // The next path; false at the end, with `broken` if a request was cut.
  bool next(std::string& path, bool& broken) {
    for (;;) {
      const std::size_t end = buffer_.find('\n');
      if (end != std::string::npos) {
        std::size_t length = 0;
        const auto [ptr, ec] = std::from_chars(buffer_.data(), buffer_.data() + end, length);
        if (ec != std::errc{} || ptr != buffer_.data() + end) {
          broken = true;
          return false;
        }
        if (buffer_.size() - end - 1 >= length) {
          path = buffer_.substr(end + 1, length);
          buffer_.erase(0, end + 1 + length);
          return true;
        }
      }
      char chunk[4096];
      const long n = sys::read(sys::stdin_fd, chunk, sizeof chunk);
      if (n <= 0) {
        broken = !buffer_.empty();
        return false;
      }
      buffer_.append(chunk, static_cast<std::size_t>(n));
    }
  }

 private:
  std::string buffer_;
};

}  // namespace

int serve_volumes() {
  sys::report_write_signals_as_errors();
  sys::keep_freed_memory();
  // Answers go on a copy of standard output, byte for byte; anything else
  // written there goes nowhere.
  const int answers = sys::set_standard_output_aside();
  if (answers < 0) return exit_broken_request;
  request_reader requests;
  bool broken = false;
  for (std::string request; requests.next(request, broken);) {
    std::string path;
    bool archive = false;
    if (!read_volume_request(request, path, archive)) {
      broken = true;
      break;
    }
    std::string text;
    if (archive) {
      for (const member_outcome& m : convert_archive(path))
        text += volume_answer(m.shown, m.outcome);
    } else {
      text = volume_answer(path, convert_volume(path));
    }
    const std::string answer = batch::framed_answer(text);
    long long written = 0;
    if (sys::write_all(answers, answer.data(), answer.size(), written) != 0) break;
  }
  return broken ? exit_broken_request : exit_normal;
}

}  // namespace cdmg2csv::volumes
