#pragma once

#include <filesystem>
#include <string>
#include <string_view>

// The batch holds every name as UTF-8 bytes, as the system seam takes them.
// std::filesystem reads a plain string in no useful code page on Windows (a
// byte is one character there), so a path is made from a name and turned
// back into one only here, as UTF-8. On Linux both are a copy of the bytes.

namespace cdmg2csv::workers {

/// The path a name in UTF-8 names.
inline std::filesystem::path path_from_utf8(std::string_view name) {
  return std::filesystem::path(
      std::u8string_view(reinterpret_cast<const char8_t*>(name.data()), name.size()));
}

/// A path as a name in UTF-8.
inline std::string utf8_from_path(const std::filesystem::path& path) {
  const std::u8string name = path.u8string();
  return std::string(name.begin(), name.end());
}

}  // namespace cdmg2csv::workers
