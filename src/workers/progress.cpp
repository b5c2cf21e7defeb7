/*
 * Shows a batch's progress on standard error: progress_line builds the count, rate and time left,
 * and progress_display rewrites it in place with a carriage return, throttled, and blanks it
 * before output on the same terminal.
 */
#include "workers/progress.h"

#include <cmath>

#include "io/process.h"
#include "io/system.h"

namespace cdmg2csv::workers {
namespace {

constexpr auto progress_interval = std::chrono::milliseconds(100);

}  // namespace

std::string progress_line(long long done, long long total, long long failed, double seconds,
                          const std::string& items) {
  std::string line = std::string(" ") + std::to_string(done);
  if (total >= 0) line += std::string("/") + std::to_string(total);
  line += " " + items + ", " + std::to_string(failed) + " failed";
  if (seconds > 0 && done > 0) {
    const double rate = static_cast<double>(done) / seconds;
    line += std::string(", ") + std::to_string(std::lround(rate)) + " " + items + "/s";
    // With total -1 no time left is shown. 120 of 1000 done in 0.25 s: rate 480, and 880/480
    // rounds to 2 s left.
    if (total >= done)
      line += std::string(", ") +
              std::to_string(std::lround(static_cast<double>(total - done) / rate)) + " s left";
  }
  return line;
}

progress_display::progress_display(std::string items)
    : items_(std::move(items)),
      on_(sys::is_terminal(sys::stderr_fd)),
      output_on_same_screen_(on_ && sys::is_terminal(sys::stdout_fd)) {}

void progress_display::show(long long done, long long total, long long failed, bool now) {
  if (!on_) return;
  const auto t = std::chrono::steady_clock::now();
  // Updates closer than 100 ms apart are dropped unless now is asked.
  if (!now && t - last_ < progress_interval) return;
  last_ = t;
  const std::string line =
      progress_line(done, total, failed, std::chrono::duration<double>(t - start_).count(), items_);
  std::string text = "\r" + line;
  // A shorter line than the last leaves none of it behind.
  if (line.size() < shown_) text += std::string(shown_ - line.size(), ' ');
  sys::write_text(sys::stderr_fd, text);
  shown_ = line.size();
}

void progress_display::clear() {
  if (shown_ == 0) return;
  std::string blank(shown_ + 2, ' ');
  // Carriage return, as many spaces as the line held, carriage return: the cursor ends at the
  // start of an empty line.
  blank.front() = blank.back() = '\r';
  sys::write_text(sys::stderr_fd, blank);
  shown_ = 0;
}

void progress_display::make_room_for_output() {
  if (output_on_same_screen_) clear();
}

}  // namespace cdmg2csv::workers
