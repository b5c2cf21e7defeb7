#pragma once

#include <chrono>
#include <string>

namespace cdmg2csv::workers {

/// The one-line progress display, after one blank: " 120/1000 records,
/// 2 failed, 480 records/s, 2 s left". `total` is -1 when unknown; the rate
/// and the time left show once an item is done. `items` names what is
/// counted.
std::string progress_line(long long done, long long total, long long failed, double seconds,
                          const std::string& items = "records");

/// The progress line of a batch program, shown only where standard error is
/// a terminal, rewritten in place at most every tenth of a second, and
/// cleared before a line of standard output that shows on the same screen.
class progress_display {
 public:
  explicit progress_display(std::string items);

  /// Shows the count now if `now`, else if the last was long enough ago.
  void show(long long done, long long total, long long failed, bool now);
  /// Takes the line off the screen, if it is there.
  void clear();
  /// Clears the line where standard output shows on the same terminal.
  void make_room_for_output();

 private:
  const std::string items_;
  const bool on_;
  const bool output_on_same_screen_;
  std::size_t shown_ = 0;  // columns of the line on the screen
  std::chrono::steady_clock::time_point start_ = std::chrono::steady_clock::now();
  std::chrono::steady_clock::time_point last_{};
};

}  // namespace cdmg2csv::workers
