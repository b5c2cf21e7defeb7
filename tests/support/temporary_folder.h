#pragma once

#include <filesystem>
#include <random>
#include <string>
#include <system_error>

namespace cdmg2csv::testing {

/// A fresh folder of the test's own under the system's temporary folder,
/// removed with its content when the object goes: two suites running at once
/// on one machine never share one.
class temporary_folder {
 public:
  temporary_folder() {
    std::random_device random;
    for (;;) {
      path_ = std::filesystem::temp_directory_path() /
              ("cdmg2csv-test-" + std::to_string(random()) + std::to_string(random()));
      if (std::filesystem::create_directory(path_)) break;
    }
  }
  ~temporary_folder() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }
  temporary_folder(const temporary_folder&) = delete;
  temporary_folder& operator=(const temporary_folder&) = delete;

  const std::filesystem::path& path() const { return path_; }
  std::string operator/(const std::string& name) const { return (path_ / name).string(); }

 private:
  std::filesystem::path path_;
};

}  // namespace cdmg2csv::testing
