/*
 * Reads the command line of cdmg2csv-volumes into volumes_options. Each argument is tried first as
 * an option shared with the other archive program. Otherwise it is "--", an unknown option or a
 * path. The result is a conversion request, a shared request such as help, version or worker that
 * ends parsing at once, or a misuse with its message.
 */
#include "volumes/volumes_arguments.h"

#include "workers/shared_options.h"

namespace cdmg2csv::volumes {
namespace {

// The text answer_request prints for --help, through volumes_usage_text.
constexpr std::string_view usage =
    "Usage: cdmg2csv-volumes [-j N] [--catalog FILE] [--resume] PATH...\n"
    "\n"
    "Converts strong-motion volumes: the state programme's uncorrected (V1),\n"
    "corrected (V2), analog (RAW) and spectra (V3), COSMOS raw (V0c), uncorrected\n"
    "(V1c), corrected (V2c) and spectra (V3c), USGS SMC, and PEER AT2, VT2 and\n"
    "DT2, into one CSV table per channel and one JSON sidecar per volume, beside\n"
    "each volume: NAME.chanN.csv and NAME.json. A PATH is a volume, a zip archive\n"
    "of them as an archive hands it out (an event's zip of station zips too, its\n"
    "tables going to a folder beside it named after it), or a folder walked at\n"
    "any depth.\n"
    "Files that are no volume are passed over, and a last line says which; a\n"
    "file named as a data file (.V2, .smc, .AT2, ...) that cannot be read fails.\n"
    "Each value is written exactly as the volume writes it; time is the volume's\n"
    "step times the sample's number.\n"
    "\n"
    "  -j N            N conversions at once (default: one per processor)\n"
    "  --catalog FILE  write one CSV row per channel: its points, step, units,\n"
    "                  peak and stated peak, and a check of the two; and one per\n"
    "                  file failed or passed over\n"
    "  --resume        skip a volume that FILE lists as converted whose outputs\n"
    "                  are all there and newer than the volume (or its zip)\n"
    "  --help          show this text\n"
    "  --version       show the version\n"
    "\n"
    "Prints one line per volume, in the order of their paths:\n"
    "  ok  PATH  3 channels\n"
    "  FAILED  PATH  FILE:LINE:COLUMNS: WHAT WAS FOUND\n"
    "\n"
    "Examples: cdmg2csv-volumes --catalog catalog.csv downloads\n"
    "          cdmg2csv-volumes event.zip\n"
    "\n"
    "Exit status: 0 if every volume converted, 1 if any failed or the run was\n"
    "interrupted, 2 on misuse or where no volume was found.\n";

parsed_volumes_arguments misuse(std::string error) {
  return parsed_volumes_arguments::misuse(std::move(error));
}

}  // namespace

std::string_view volumes_usage_text() {
  return usage;
}

parsed_volumes_arguments parse_volumes_arguments(const std::vector<std::string_view>& arguments) {
  parsed_volumes_arguments p;
  volumes_options& o = p.options;
  // Shared options are tried before anything below, so they never reach the unknown-option check.
  for (std::size_t k = 0; k < arguments.size(); ++k) {
    const std::string_view a = arguments[k];
    const workers::shared_option shared = workers::read_shared_option(arguments, k, o, p.error);
    if (shared == workers::shared_option::taken) continue;
    // Any shared request other than a taken option returns at once, leaving the arguments after it
    // unchecked.
    if (shared != workers::shared_option::none) {
      p.what = workers::request_of(shared);
      return p;
    }
    // Everything after "--" is a path, even if it begins with '-'.
    if (a == "--") {
      o.paths.insert(o.paths.end(), arguments.begin() + static_cast<long>(k) + 1, arguments.end());
      break;
    } else if (a.size() > 1 && a[0] == '-') {
      return misuse(std::string("unknown option ") + std::string(a) +
                    " (see cdmg2csv-volumes --help)");
    } else {
      o.paths.emplace_back(a);
    }
  }
  // Checked only after the whole line is read. For example, "--catalog c.csv" alone is a misuse
  // because it names no path.
  if (o.paths.empty())
    return misuse("takes one or more volumes or folders (see cdmg2csv-volumes --help)");
  // --resume reads the old catalog, so it needs one named.
  if (o.resume && o.catalog.empty()) return misuse("--resume needs --catalog FILE");
  p.what = workers::request::convert;
  return p;
}

}  // namespace cdmg2csv::volumes
