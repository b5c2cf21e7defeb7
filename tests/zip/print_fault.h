#pragma once

// GoogleTest shows a fault by its words, not its bytes.
#include <ostream>

#include "zip/zip_refusal.h"

namespace cdmg2csv::zip {

inline void PrintTo(zip_fault fault, std::ostream* os) {
  *os << fault_text(fault);
}

}  // namespace cdmg2csv::zip
