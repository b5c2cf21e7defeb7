#pragma once

// Runs a check on every float, spread over every core, for the exhaustive
// tests. `make_check` is called once on each thread and gives the check
// that thread runs: a callable taking a float and returning whether it
// passed, with whatever buffers it needs of its own.

#include <algorithm>
#include <atomic>
#include <bit>
#include <cstdint>
#include <thread>
#include <vector>

namespace cdmg2csv {

template <typename MakeCheck>
std::uint64_t failures_over_every_float(MakeCheck make_check) {
  const unsigned workers = std::max(1u, std::thread::hardware_concurrency());
  std::atomic<std::uint64_t> failures{0};
  std::vector<std::thread> threads;
  for (unsigned w = 0; w < workers; ++w) {
    threads.emplace_back([w, workers, &failures, &make_check] {
      auto check = make_check();
      for (std::uint64_t bits = w; bits <= 0xffffffffu; bits += workers)
        if (!check(std::bit_cast<float>(static_cast<std::uint32_t>(bits)))) ++failures;
    });
  }
  for (std::thread& t : threads) t.join();
  return failures.load();
}

}  // namespace cdmg2csv
