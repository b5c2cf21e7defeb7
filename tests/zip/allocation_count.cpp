/*
 * Replaces this test program's global operator new and delete so that a test can count what it
 * allocates on its own thread. Constructing an allocation_count turns counting on and resets both
 * tallies, and destroying it turns counting off. While it is on, each call to operator new adds
 * its size to the running total and raises the largest when it is bigger. All the deletes only
 * free.
 */
#include "zip/allocation_count.h"

#include <cstdlib>
#include <new>

namespace cdmg2csv::zip::testing {

namespace {

struct counted {
  bool on = false;
  std::size_t largest = 0;
  std::size_t total = 0;
};

// thread_local, so allocations by other threads never reach this count.
thread_local counted counts;

}  // namespace

allocation_count::allocation_count() {
  counts = {true, 0, 0};
}

allocation_count::~allocation_count() {
  counts.on = false;
}

std::size_t allocation_count::largest() const {
  return counts.largest;
}

std::size_t allocation_count::total() const {
  return counts.total;
}

}  // namespace cdmg2csv::zip::testing

void* operator new(std::size_t size) {
  using cdmg2csv::zip::testing::counts;
  if (counts.on) {
    counts.total += size;
    if (size > counts.largest) counts.largest = size;
  }
  // malloc(0) may return null, so a request for zero bytes asks malloc for one byte, keeping new's
  // result non-null.
  if (void* p = std::malloc(size == 0 ? 1 : size)) return p;
  throw std::bad_alloc();
}

void* operator new[](std::size_t size) {
  return operator new(size);
}

void operator delete(void* p) noexcept {
  std::free(p);
}

void operator delete[](void* p) noexcept {
  std::free(p);
}

void operator delete(void* p, std::size_t) noexcept {
  std::free(p);
}

void operator delete[](void* p, std::size_t) noexcept {
  std::free(p);
}
