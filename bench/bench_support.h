#pragma once

#include <string>
#include <vector>

// What the benchmarks share: running a program as a user would, timing it,
// and reading what it left.

namespace cdmg2csv::bench {

std::string read_file(const std::string& path);

/// Runs a command with its standard streams from files and returns the wall
/// time in seconds; throws unless it exits with `status`. posix_spawn starts it
/// without copying this process's memory map, as fork would: on the
/// development machine a fork from here added a millisecond to every run
/// timed, to the floor as much as to the conversion, and so hid a good part
/// of the difference between the two.
double run(const std::vector<std::string>& argv, const std::string& in, const std::string& out,
           const std::string& err = "/dev/null", int status = 0);

/// Starts a command the same way without waiting; its process id.
int start(const std::vector<std::string>& argv, const std::string& in, const std::string& out);
/// Waits for a command started; throws unless it exits with `status`.
void finish(int pid, const std::string& name, int status = 0);

double median(std::vector<double> v);

/// The peak resident memory of a command, in MiB: of the largest of it and
/// the processes it waited for.
double memory_mib(const std::vector<std::string>& command, const std::string& in,
                  const std::string& dir, int status = 0);

/// A fresh folder under the system's temporary one.
std::string scratch_folder(const char* name);

/// Copies a program into `dir`. The programs timed run from copies made
/// alike: how a program's file was written (by the linker, or copied)
/// changes how fast it starts, by a few percent on the development machine.
std::string copy_program(const std::string& from, const std::string& dir, const std::string& name);

}  // namespace cdmg2csv::bench
