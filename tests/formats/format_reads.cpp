/*
 * Wraps a text in a volume with the given name and layout, splits it into lines and keeps whatever
 * error the reader returns beside the volume.
 */
#include "formats/format_reads.h"

#include <memory>
#include <utility>

namespace cdmg2csv::testing {

read_outcome read_with(volume_reader_function read, std::string text, std::string name,
                       volumes::volume_layout layout) {
  read_outcome r;
  r.v.layout = layout;
  r.v.source_name = std::move(name);
  r.v.bytes = std::make_shared<const std::string>(std::move(text));
  volumes::text_lines lines;
  lines.split(*r.v.bytes);
  r.error = read(lines, r.v);
  return r;
}

}  // namespace cdmg2csv::testing
