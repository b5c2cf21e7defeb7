/*
 * Answers the only argument lists the program accepts, a lone --help or -h and a lone --version:
 * the usage text or the version line goes to standard output with the normal exit status. Any
 * other list gets the refusal on standard error and the misuse status, and standard input is never
 * read.
 */
#include "run/command_line.h"

#include <string>

#include "constants.h"
#include "io/system.h"
#include "version.h"

namespace cdmg2csv {
namespace {

constexpr std::string_view usage =
    "Usage: cdmg2csv < NAMES\n"
    "\n"
    "Converts one CDMG-type strong-motion record, three component files, into one\n"
    "CSV table of time and the three accelerations. It takes no arguments: the four\n"
    "names come on standard input, one per line, the x, y and z components and then\n"
    "the table to write. At a terminal, type each after its prompt.\n"
    "\n"
    "  shell:  printf '%s\\n' 89146-360.txt 89146-090.txt 89146-UP.txt out.csv | cdmg2csv\n"
    "  cmd:    type names.txt | cdmg2csv.exe\n"
    "\n"
    "A name has at most 80 characters; a longer one is refused. The time step is\n"
    "0.005 s whatever the header says. Exit status: 0 with the table written, 1\n"
    "after an interrupt; any failure ends by abort (status 134, or 3 on Windows)\n"
    "after a diagnostic on standard error. Many records: cdmg2csv-batch.\n"
    "See the manual, man cdmg2csv (on Windows, cdmg2csv-manual.txt).\n";

constexpr std::string_view refusal =
    "cdmg2csv: takes no arguments; give the four names on standard input (see cdmg2csv "
    "--help)\n";

// Writes the text and passes the status back, so each branch of answer_command_line is a single
// return. The write's own result is not looked at.
int say(int fd, std::string_view text, int status) {
  sys::write_text(fd, text);
  return status;
}

}  // namespace

int answer_command_line(const std::vector<std::string_view>& arguments) {
  // Exactly one argument counts: "-h --version" has two, so it falls through to the refusal.
  if (arguments.size() == 1 && (arguments[0] == "--help" || arguments[0] == "-h"))
    return say(sys::stdout_fd, usage, exit_normal);
  if (arguments.size() == 1 && arguments[0] == "--version")
    return say(sys::stdout_fd, std::string("cdmg2csv ") + version + "\n", exit_normal);
  return say(sys::stderr_fd, refusal, exit_misuse);
}

}  // namespace cdmg2csv
