#pragma once

#include <string>
#include <string_view>

#include "io/io_state.h"

namespace cdmg2csv {

// What was being attempted when a failure struck; the first word of the
// diagnostic.
namespace context {
inline constexpr std::string_view open = "open";
inline constexpr std::string_view read_start = "read start";
inline constexpr std::string_view fmt = "fmt";
inline constexpr std::string_view write_start = "write start";
inline constexpr std::string_view endfile = "endfile";
inline constexpr std::string_view write = "write";
inline constexpr std::string_view read = "read";
}  // namespace context

// Failures the program detects itself, as opposed to system errors.
enum class own_error {
  null_file_name,             // the output name is all blank
  read_unexpected_character,  // a data field holds a character no number has there
  cant_write_file,            // a row is due on a table that opened for reading only
  truncation_failed,  // an old table cannot be cut at the open, or holds old content at the close
  too_many_data_records,   // a component holds more records than the store
  same_file_as_component,  // the table named is one of the components read
  name_too_long,           // a name runs on past the 80 columns of a text field
};

std::string_view own_error_text(own_error e);

struct [[nodiscard]] io_error {
  enum class kind { system, end_of_file, own };
  kind what;
  int system_errno = 0;
  own_error own = own_error::null_file_name;

  static io_error system(int e) { return {kind::system, e}; }
  static io_error end_of_file() { return {kind::end_of_file}; }
  static io_error program(own_error o) { return {kind::own, 0, o}; }
};

/// The exact diagnostic block for a failure in `context` with I/O state `io`.
std::string diagnostic_block(std::string_view context, const io_error& error, const io_state& io);

/// Writes the diagnostic block to standard error, finishes unit 11 as
/// close_open_files does (a table keeps the whole rows written or waiting,
/// and is cut after the last of them), and terminates the process by abort,
/// without a core dump. Never returns.
[[noreturn]] void io_fatal(std::string_view context, const io_error& error);

/// The last step of io_fatal: the abort, with its default action. Only a
/// harness that must outlive failures, such as a fuzz target, replaces it,
/// with a function that throws; it must not return.
using fatal_ending = void (*)();
extern fatal_ending io_fatal_ending;

}  // namespace cdmg2csv
