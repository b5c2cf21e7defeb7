/*
 * Turns the batch converter's command line into batch_options or a request. Options shared with
 * the other tools go to workers::read_shared_option, and the rest are read here. The four
 * positional words are then checked for what can be checked without touching files.
 * parse_arguments returns early on any request the shared reader yields, and through misuse on
 * each mistake found here; only a complete, consistent command line ends with request::convert.
 */
#include "batch/arguments.h"

namespace cdmg2csv::batch {
namespace {

// What usage_text returns for --help.
constexpr std::string_view usage =
    "Usage: cdmg2csv-batch [-j N] [--catalog FILE] [--resume] DIR X-ENDING Y-ENDING Z-ENDING\n"
    "\n"
    "Converts every CDMG-type record under DIR, at any depth, as cdmg2csv converts\n"
    "one. A record is every file whose name ends in X-ENDING; its other components\n"
    "are the same name with Y-ENDING and Z-ENDING, and its table is written beside\n"
    "them, named with the ending replaced by .csv. The tables and the diagnostics\n"
    "are those of cdmg2csv run in the record's folder with the four names.\n"
    "\n"
    "  -j N            N conversions at once (default: one per processor)\n"
    "  --catalog FILE  write one CSV row per record: status, rows, station, the\n"
    "                  peak of each column and its time, a check of the header's\n"
    "                  sampling rate, each component's samples and a check of\n"
    "                  them, and the reason of a failure\n"
    "  --resume        skip a record that FILE lists as ok whose table still has\n"
    "                  its rows and is newer than its components\n"
    "  --help          show this text\n"
    "  --version       show the version\n"
    "\n"
    "Prints one line per record, in the order of their paths:\n"
    "  ok  FOLDER/RECORD  N rows\n"
    "  FAILED  FOLDER/RECORD  FILE: FIRST LINE OF THE DIAGNOSTIC\n"
    "and each failure's whole diagnostic on standard error. Each table is written\n"
    "as TABLE.partial and renamed when its record succeeds.\n"
    "\n"
    "Example: cdmg2csv-batch --catalog catalog.csv archive -360.txt -090.txt -UP.txt\n"
    "\n"
    "Exit status: 0 if every record converted, 1 if any failed or the run was\n"
    "interrupted, 2 on misuse.\n";

// The folder, then the three endings.
constexpr std::size_t positional_count = 1 + components;

parsed_arguments misuse(std::string error) {
  return parsed_arguments::misuse(std::move(error));
}

}  // namespace

std::string_view usage_text() {
  return usage;
}

parsed_arguments parse_arguments(const std::vector<std::string_view>& arguments) {
  parsed_arguments p;
  batch_options& o = p.options;
  std::vector<std::string_view> positional;
  for (std::size_t k = 0; k < arguments.size(); ++k) {
    const std::string_view a = arguments[k];
    // Endings start with "-" as often as not: after the folder, the next
    // three words are names whatever they hold.
    if (!positional.empty() && positional.size() < positional_count) {
      // Once the folder is in, the next three words bypass the option reader, so "-360.txt"
      // becomes an ending rather than an unknown option.
      positional.push_back(a);
      continue;
    }
    // Reached only when no ending is awaited. A result of taken means the shared reader consumed
    // the word and the loop moves on. Any other result but none ends the parse with the request
    // that request_of maps it to.
    const workers::shared_option shared = workers::read_shared_option(arguments, k, o, p.error);
    if (shared == workers::shared_option::taken) continue;
    if (shared != workers::shared_option::none) {
      p.what = workers::request_of(shared);
      return p;
    }
    // After "--" every remaining word is positional, even one starting with "-"; more than four in
    // all fail the count below.
    if (a == "--") {
      positional.insert(positional.end(), arguments.begin() + static_cast<long>(k) + 1,
                        arguments.end());
      break;
    } else if (a.size() > 1 && a[0] == '-') {
      return misuse(std::string("unknown option ") + std::string(a) +
                    " (see cdmg2csv-batch --help)");
    } else {
      positional.push_back(a);
    }
  }
  // Fewer words, or a fifth plain word after the endings, fail here; options after the endings are
  // still read by the loop.
  if (positional.size() != positional_count)
    return misuse("takes a folder and three endings (see cdmg2csv-batch --help)");
  o.folder = positional[0];
  for (int c = 0; c < components; ++c) o.endings[c] = positional[static_cast<std::size_t>(c) + 1];
  if (o.endings[0].empty() || o.endings[1].empty() || o.endings[2].empty())
    return misuse("the three endings must not be empty");
  // Equal endings would make one file two components of the same record.
  if (o.endings[0] == o.endings[1] || o.endings[0] == o.endings[2] || o.endings[1] == o.endings[2])
    return misuse("the three endings must differ");
  // --resume and --catalog may come in either order, so this is checked only once every word is
  // read.
  if (o.resume && o.catalog.empty()) return misuse("--resume needs --catalog FILE");
  p.what = request::convert;
  return p;
}

}  // namespace cdmg2csv::batch
