#pragma once

#include <string>

// The few operations a program that runs other programs needs, which differ
// between operating systems: starting a copy of itself with pipes for its
// standard streams, waiting for it, asking it to stop. The batch converter
// uses them; the converter itself starts no program.
//
// Calls that can fail return a negative error number on failure: -errno,
// or on Windows a system error that no errno names; error_text says either.

namespace cdmg2csv::sys {

/// A program started with a pipe on each of its standard streams. The
/// descriptors are this program's ends; none is inherited by programs
/// started later.
struct child {
  long long id = -1;  // the process: its id, or on Windows its handle
  int input = -1;     // writes to its standard input
  int output = -1;    // reads its standard output
  int errors = -1;    // reads its standard error
};

/// How a child ended: exited with `status`, or killed by `signal`.
struct child_end {
  bool exited = false;
  int status = -1;
  int signal = 0;
};

/// The path of the running program, to start copies of it; empty if the
/// system cannot say.
std::string own_path();

/// Starts `program` with the one argument `argument`. 0 or a negative
/// error. On POSIX the child is the first of a process group of its own:
/// signals sent to this program's group, as a terminal sends an interrupt,
/// do not reach it; it hears only what this program passes on.
int start_child(const std::string& program, const char* argument, child& c);

/// What a negative error of this seam means, in the system's words, as
/// strerror says an errno.
std::string error_text(int error);

/// Closes this program's ends of the child's pipes that are still open.
void close_child_pipes(child& c);

/// Waits for the child's end and closes its pipes.
child_end wait_child(child& c);

/// Passes a signal on to a child, as a terminal passes an interrupt to a
/// whole job. Async-signal-safe. Nothing where programs have no signals
/// of their own to pass (Windows: a console's Ctrl-C reaches every program
/// attached to it).
void pass_signal(long long id, int sig);

/// Points standard output at the null device and returns a new descriptor
/// for what it was, so that a program can keep talking on it while its
/// console lines go nowhere. -errno if it cannot.
int set_standard_output_aside();

/// Makes `folder` the working folder. 0 or -errno.
int change_folder(const std::string& folder);

/// Whether `fd` is a terminal, where a progress display belongs.
bool is_terminal(int fd);

}  // namespace cdmg2csv::sys
