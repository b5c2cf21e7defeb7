#pragma once

#include <string>
#include <string_view>

// A worker's answer comes in parts, each one frame, as the worker goes, and
// ends with an empty frame: what it finished is known however it ends. A
// part is a word saying what it is, a line end, the item it speaks of as
// the run shows it (framed, as it may hold anything), and the rest.
//
//   "ok\n" "16\ndata/CE89146.V2" "<one catalog row a channel>"

namespace cdmg2csv::workers {

struct answer_part {
  std::string_view word;   // what the part is: "ok", "failed", ...
  std::string_view shown;  // the item, as the run shows it; empty where the request's own
  std::string_view body;   // what the word says of it
};

/// A part's text (to be framed by the sender).
[[nodiscard]] std::string part_text(std::string_view word, std::string_view shown,
                                    std::string_view body);

/// Reads a part's text; false if it is none.
[[nodiscard]] bool take_part(std::string_view text, answer_part& p);

}  // namespace cdmg2csv::workers
