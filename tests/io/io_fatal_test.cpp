/*
 * Checks the block of lines written when an IO step fails, and that io_fatal ends the process by
 * the default abort. diagnostic_block builds the block from a context, an error and an io_state:
 * the context with the error's text, the unit and its name, the last format when one is set, and
 * the direction of the last transfer. io_begin records that state, which io_fatal then reports.
 */
#include "io/io_fatal.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>

namespace cdmg2csv {
namespace {

// name_length counts the bytes copied, at most sizeof name, so a longer name is cut short. An
// empty format leaves has_format false, which drops the last format line from the block.
io_state state(int unit, std::string_view name, std::string_view format, direction dir) {
  io_state s;
  s.unit = unit;
  s.name_length = name.copy(s.name, sizeof s.name);
  s.has_format = !format.empty();
  s.format = format;
  s.dir = dir;
  return s;
}

TEST(DiagnosticBlock, Lines) {
  struct block_case {
    const char* name;
    std::string_view context;
    io_error error;
    io_state io;
    std::string expected;
  };
  // Unit 5 reads as unnamed whatever name its state holds, while an empty name on another unit
  // still prints "named" with nothing after it. The row format's control bytes pass through as
  // they are.
  const block_case cases[] = {
      {"system error names the file", context::open, io_error::system(ENOENT),
       state(11, "ZRB-000.txt", format_list_io, direction::writing),
       "open: No such file or directory\n"
       "apparent state: unit 11 named ZRB-000.txt\n"
       "last format: list io\n"
       "lately writing sequential formatted external IO\n"},
      {"end of file on standard input is unnamed", context::fmt, io_error::end_of_file(),
       state(5, "old.txt", format_text_field, direction::reading),
       "fmt: end of file\n"
       "apparent state: unit 5 (unnamed)\n"
       "last format: (a80)\n"
       "lately reading sequential formatted external IO\n"},
      {"empty name and no format", context::open, io_error::program(own_error::null_file_name),
       state(11, "", "", direction::reading),
       "open: null file name\n"
       "apparent state: unit 11 named \n"
       "lately reading sequential formatted external IO\n"},
      {"row label keeps its control bytes", context::write_start,
       io_error::program(own_error::cant_write_file),
       state(11, "out.csv", format_table_row, direction::writing),
       "write start: can't write file\n"
       "apparent state: unit 11 named out.csv\n"
       "last format: (F7.3,3(\x02,\x02,F10.3))\n"
       "lately writing sequential formatted external IO\n"},
  };
  for (const block_case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.expected, diagnostic_block(c.context, c.error, c.io));
  }
}

TEST(DiagnosticBlock, OwnErrorTexts) {
  EXPECT_EQ("read unexpected character", own_error_text(own_error::read_unexpected_character));
  EXPECT_EQ("truncation failed in endfile", own_error_text(own_error::truncation_failed));
  EXPECT_EQ("too many data records (store holds 33000 samples)",
            own_error_text(own_error::too_many_data_records));
}

// How the system reports an end by abort.
#ifdef _WIN32
const auto ended_by_abort = ::testing::ExitedWithCode(3);
#else
// Elsewhere the default abort shows as death by SIGABRT; on Windows it shows as exit code 3.
const auto ended_by_abort = ::testing::KilledBySignal(SIGABRT);
#endif

// Where a test runs under qemu-user, qemu says so of every abort.
#ifdef _WIN32
constexpr const char* qemu_on_abort = "";
#else
// An optional group in the regular expression, so the expected standard error matches with or
// without the emulator's line.
constexpr const char* qemu_on_abort =
    "(qemu: uncaught target signal 6 \\(Aborted\\) - core dumped\n)?";
#endif

// The abort is the default one: the handler that says "IOT Trap" must not run.
TEST(IoFatalDeathTest, WritesBlockAndAborts) {
  // The expression is anchored at both ends, so any other text on standard error, such as the IOT
  // Trap handler's message, fails the test.
  EXPECT_EXIT(
      {
        io_begin(unit_stdin, format_text_field, direction::reading);
        io_fatal(context::fmt, io_error::end_of_file());
      },
      ended_by_abort,
      std::string("^fmt: end of file\napparent state: unit 5 \\(unnamed\\)\nlast format: "
                  "\\(a80\\)\nlately reading sequential formatted external IO\n") +
          qemu_on_abort + "$");
}

}  // namespace
}  // namespace cdmg2csv
