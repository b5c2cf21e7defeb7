#pragma once

// An archive file read as a caller reads it: every member extracted within
// the file's one budget, nested archives opened in turn as deep as allowed.
#include <string>
#include <vector>

#include "zip/little_endian.h"

namespace cdmg2csv::zip::testing {

/// What reading the archive file `bytes`, named `name`, met, in order: each
/// member read as "ARCHIVE/PATH = CONTENT" (or "ARCHIVE/PATH: N bytes" for
/// content longer than a line), each refusal as its message. Folders are
/// passed over, a member named .zip is opened as an archive once
/// check_nesting allows it, and every extraction takes from one
/// inflate_budget made for the file's size.
std::vector<std::string> walk_archive_file(const std::string& name, byte_span bytes);

}  // namespace cdmg2csv::zip::testing
