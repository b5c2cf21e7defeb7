#pragma once

#include <cstddef>

#include "formats/volume.h"
#include "formats/volume_error.h"
#include "formats/volume_text.h"

// One record: its text header (as many lines as its first line states),
// integer and real headers, comments, data blocks and end line.

namespace cdmg2csv::volumes::cosmos {

/// Reads the record's text header, integer and real headers and comments
/// from lines[at] on into `c` (number `number`, for messages), with the
/// unknown values they state; leaves `at` after the comments.
volume_error read_record_headers(const text_lines& lines, std::size_t& at, int number, channel& c);

/// Reads the record at lines[at] into `c` (number `number`, for messages)
/// and leaves `at` past its end line: the headers and comments as written,
/// a series per data block, and the facts of `read_channel_facts`. Fails,
/// located, on the first thing that is not where the record says.
volume_error read_record(const text_lines& lines, std::size_t& at, int number, channel& c);

}  // namespace cdmg2csv::volumes::cosmos
