/*
 * Converts names between the UTF-8 the program holds and the UTF-16 that Windows calls take. Each
 * conversion asks once for the length, then converts into a string of exactly that size. Bytes
 * that are not valid UTF-8 are read in the ANSI code page instead.
 */
#include "io/wide_names_windows.h"

#include <windows.h>

namespace cdmg2csv::sys {
namespace {

// The name in `code_page`, or empty where its bytes are not of it.
std::wstring wide_in(UINT code_page, DWORD flags, std::string_view name) {
  const int length = static_cast<int>(name.size());
  // With no output buffer this only counts characters; 0 means a failure, or invalid bytes under
  // MB_ERR_INVALID_CHARS.
  const int n = MultiByteToWideChar(code_page, flags, name.data(), length, nullptr, 0);
  if (n <= 0) return {};
  std::wstring wide(static_cast<std::size_t>(n), L'\0');
  MultiByteToWideChar(code_page, flags, name.data(), length, wide.data(), n);
  return wide;
}

}  // namespace

std::wstring wide_from_utf8(std::string_view name) {
  if (name.empty()) return {};
  std::wstring wide = wide_in(CP_UTF8, MB_ERR_INVALID_CHARS, name);
  // An empty result from the strict UTF-8 pass means invalid bytes, so the name is read again in
  // the ANSI code page.
  return wide.empty() ? wide_in(CP_ACP, 0, name) : wide;
}

std::string utf8_from_wide(std::wstring_view name) {
  const int length = static_cast<int>(name.size());
  // Counts the output bytes first; 0 leaves the name empty.
  const int n = WideCharToMultiByte(CP_UTF8, 0, name.data(), length, nullptr, 0, nullptr, nullptr);
  if (n <= 0) return {};
  std::string utf8(static_cast<std::size_t>(n), '\0');
  WideCharToMultiByte(CP_UTF8, 0, name.data(), length, utf8.data(), n, nullptr, nullptr);
  return utf8;
}

}  // namespace cdmg2csv::sys
