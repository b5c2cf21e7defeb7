#pragma once

// What a call asks of operator new, counted by this test program's own
// global operator new: a test can show that the reader allocated no more
// than it should, however much an archive states.
#include <cstddef>

namespace cdmg2csv::zip::testing {

/// Counts the allocations of this thread from its making to its end. One
/// count at a time.
class allocation_count {
 public:
  allocation_count();
  ~allocation_count();
  allocation_count(const allocation_count&) = delete;
  allocation_count& operator=(const allocation_count&) = delete;

  /// The largest single allocation so far.
  [[nodiscard]] std::size_t largest() const;
  /// All the bytes allocated so far, freed or not.
  [[nodiscard]] std::size_t total() const;
};

}  // namespace cdmg2csv::zip::testing
