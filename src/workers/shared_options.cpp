/*
 * Reads the options both archive programs share, one argument at a time, and turns what was read
 * into a request and a number of conversions.
 */
#include "workers/shared_options.h"

#include <algorithm>
#include <charconv>
#include <thread>

namespace cdmg2csv::workers {
namespace {

bool read_jobs(std::string_view text, int& jobs) {
  const char* end = text.data() + text.size();
  const auto [ptr, ec] = std::from_chars(text.data(), end, jobs);
  // The whole text must be a decimal number from 1 to max_jobs: 0, 300 or 4x are refused.
  return ec == std::errc{} && ptr == end && jobs >= 1 && jobs <= max_jobs;
}

}  // namespace

shared_option read_shared_option(const std::vector<std::string_view>& arguments, std::size_t& k,
                                 shared_options& o, std::string& error) {
  const std::string_view a = arguments[k];
  const bool has_value = k + 1 < arguments.size();
  if (a == "--help" || a == "-h") return shared_option::help;
  if (a == "--version") return shared_option::version;
  // With other arguments beside it, --worker is left to the program as its own word.
  if (a == "--worker" && arguments.size() == 1) return shared_option::worker;
  if (a.starts_with("-j")) {
    // Both -j4 and -j 4 are taken; -j last gives an empty value, which is refused.
    const std::string_view value = a.size() > 2 ? a.substr(2) : has_value ? arguments[++k] : "";
    if (read_jobs(value, o.jobs)) return shared_option::taken;
    error = "-j takes a number of conversions from 1 to " + std::to_string(max_jobs);
    return shared_option::misuse;
  }
  if (a == "--catalog" || a.starts_with("--catalog=")) {
    // Past the ten characters of --catalog=.
    o.catalog = a != "--catalog" ? a.substr(10) : has_value ? arguments[++k] : "";
    if (!o.catalog.empty()) return shared_option::taken;
    error = "--catalog takes a file name";
    return shared_option::misuse;
  }
  if (a == "--resume") {
    o.resume = true;
    return shared_option::taken;
  }
  return shared_option::none;
}

request request_of(shared_option s) {
  switch (s) {
    case shared_option::help: return request::help;
    case shared_option::version: return request::version;
    case shared_option::worker: return request::worker;
    case shared_option::none:
    // A word taken or the program's own leaves the run a conversion.
    case shared_option::taken: return request::convert;
    case shared_option::misuse: break;
  }
  return request::misuse;
}

int jobs_of(const shared_options& o) {
  if (o.jobs > 0) return o.jobs;
  // hardware_concurrency may give 0: then one conversion; 512 processors give max_jobs.
  const int processors = static_cast<int>(std::thread::hardware_concurrency());
  return std::max(1, std::min(max_jobs, processors));
}

}  // namespace cdmg2csv::workers
