/*
 * Frames texts by a decimal length and a line end, and takes them back; frame_reader reads a
 * descriptor until take_frame finds one whole.
 */
#include "workers/frames.h"

#include <charconv>

#include "io/system.h"

namespace cdmg2csv::workers {

std::string framed(std::string_view text) {
  return std::to_string(text.size()) + "\n" + std::string(text);
}

frame_state take_frame(std::string_view& text, std::string_view& frame) {
  const std::size_t end = text.find('\n');
  if (end == std::string_view::npos) return frame_state::partial;
  std::size_t length = 0;
  const auto [ptr, ec] = std::from_chars(text.data(), text.data() + end, length);
  // The length must be digits alone up to the line end; an empty or signed one is broken.
  if (ec != std::errc{} || ptr != text.data() + end) return frame_state::broken;
  if (text.size() - end - 1 < length) return frame_state::partial;
  frame = text.substr(end + 1, length);
  // From 3 LF abcX, the frame is abc and X is left.
  text.remove_prefix(end + 1 + length);
  return frame_state::whole;
}

bool frame_reader::next(int fd, std::string& text, bool& broken) {
  for (;;) {
    std::string_view rest = buffer_;
    std::string_view frame;
    const frame_state state = take_frame(rest, frame);
    if (state == frame_state::whole) {
      text = frame;
      buffer_.erase(0, buffer_.size() - rest.size());
      return true;
    }
    if (state == frame_state::broken) {
      broken = true;
      return false;
    }
    char chunk[4096];
    const long n = sys::read(fd, chunk, sizeof chunk);
    if (n <= 0) {
      // End or a read error ends the frames; bytes left over mean a frame cut short.
      broken = !buffer_.empty();
      return false;
    }
    buffer_.append(chunk, static_cast<std::size_t>(n));
  }
}

}  // namespace cdmg2csv::workers
