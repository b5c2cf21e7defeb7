#pragma once

#include <string>
#include <string_view>

// How the archive programs and their workers frame what they say to each
// other over pipes: every text framed by its length.

namespace cdmg2csv::workers {

/// `text` framed: its length in decimal, a line end, then its bytes, so
/// that it may hold anything.
[[nodiscard]] std::string framed(std::string_view text);

/// How much of a framed text the front of a buffer holds.
enum class frame_state { whole, partial, broken };

/// Takes one framed text off the front of `text` into `frame` when it is
/// there whole; else leaves both, and says whether more may complete it.
[[nodiscard]] frame_state take_frame(std::string_view& text, std::string_view& frame);

/// Framed texts as they come from a descriptor, read as they are needed.
class frame_reader {
 public:
  /// The next text from `fd`; false at its end, or at one that is no
  /// frame, with `broken` set if what was read is not whole texts.
  bool next(int fd, std::string& text, bool& broken);
  /// Forgets what was read: a new writer starts afresh.
  void clear() { buffer_.clear(); }

 private:
  std::string buffer_;
};

}  // namespace cdmg2csv::workers
