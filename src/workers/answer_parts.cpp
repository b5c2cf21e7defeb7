/*
 * Writes and reads one part of a worker's answer: word, line end, the framed item, then the body
 * unframed up to the text's end. take_part reads what part_text writes.
 */
#include "workers/answer_parts.h"

#include "workers/frames.h"

namespace cdmg2csv::workers {

std::string part_text(std::string_view word, std::string_view shown, std::string_view body) {
  std::string text(word);
  text += '\n';
  text += framed(shown);
  text += body;
  return text;
}

bool take_part(std::string_view text, answer_part& p) {
  const std::size_t end = text.find('\n');
  // An empty word or a missing line end means the text is not a part.
  if (end == 0 || end == std::string_view::npos) return false;
  p.word = text.substr(0, end);
  text.remove_prefix(end + 1);
  if (take_frame(text, p.shown) != frame_state::whole) return false;
  p.body = text;
  return true;
}

}  // namespace cdmg2csv::workers
