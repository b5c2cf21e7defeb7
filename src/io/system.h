#pragma once

#include <cstddef>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

// The few operations that differ between operating systems: opening, reading,
// writing, cutting and closing files, signals, and the abnormal end.
// Everything above this header is one code path.
//
// Calls that can fail return a negative error number (-errno) on failure.
// None of them throws or allocates, except where a name must be turned into a
// terminated string for the system.
//
// Names are UTF-8 bytes on every system, as Linux holds them: Windows gets
// them as UTF-16, and gives them back as UTF-8.

namespace cdmg2csv::sys {

inline constexpr int stdin_fd = 0;
inline constexpr int stdout_fd = 1;
inline constexpr int stderr_fd = 2;

/// Connects each of descriptors 0, 1 and 2 that is closed to the null
/// device, so that no file opened later takes its place and receives
/// console lines or diagnostics. If the null device cannot be opened (a bare
/// chroot), says so in one line on standard error, if that is open, and ends
/// the process as abort_without_core does.
void open_standard_streams();

/// The program's command line as UTF-8, its own name first (empty if it was
/// started without one): on Windows read from the wide command line, as
/// argv holds names in the ANSI code page, which most names do not fit.
std::vector<std::string> command_line(int argc, char** argv);

/// Whether file names that differ only in the case of ASCII letters name
/// the same file: true on Windows.
bool names_ignore_case();

/// The separator the system's own tools show paths with; both '/' and '\\'
/// name folders on Windows.
#ifdef _WIN32
inline constexpr char path_separator = '\\';
#else
inline constexpr char path_separator = '/';
#endif

enum class file_kind { regular, directory, fifo, link, other };

/// What the program needs to know of a file: its kind, its identity (the
/// same for every name and link of one file) and its size.
struct file_info {
  file_kind kind = file_kind::other;
  unsigned long long device = 0;
  unsigned long long inode = 0;
  long long size = 0;
};

/// Whether two infos describe one and the same file. An identity the system
/// did not give (all zero) is the same as none.
inline bool same_file(const file_info& a, const file_info& b) {
  return a.device == b.device && a.inode == b.inode && (a.device != 0 || a.inode != 0);
}

/// Looks up the file a name leads to, following links. 0 or -errno; a name
/// holding a NUL byte is -EINVAL, as no file can carry it.
int look_up(std::string_view name, file_info& info);
/// The same for an open descriptor.
int look_up(int fd, file_info& info);
/// Looks up `name` itself, following no link: a link is file_kind::link
/// (its identity and size are not needed, and left as they are). 0 or
/// -errno.
int look_up_here(std::string_view name, file_info& info);

/// Makes the folder `name`, whose parent must be there: 0 or -errno
/// (-EEXIST where the name is taken).
int make_folder(std::string_view name);

enum class open_mode {
  read,        // an existing file, for reading
  read_now,    // the same, but fails at once where the open would wait (a FIFO, a lease)
  read_write,  // an existing file, for reading and writing, content untouched
  write,       // an existing file, for writing only: waits for a FIFO's reader
  write_now,   // the same, but fails at once (-ENXIO) where a FIFO has no reader yet
  create,      // a new empty file, for reading and writing
  create_new,  // the same, made by this open: fails where the name exists, a link included
};

/// Opens `name`; the descriptor, or -errno. A NUL byte in the name is -EINVAL.
/// The descriptor is not inherited by other programs.
int open(std::string_view name, open_mode mode);

/// Opens `name` as a C stream, as std::fopen does in `mode` ("rb" or "wb"):
/// for the batch's catalog, which stdio writes and reads. nullptr, with
/// errno set, on failure.
std::FILE* open_stream(const std::string& name, const char* mode);

/// One read of up to n bytes: the count, 0 at the end, or -errno.
long read(int fd, char* p, std::size_t n);

/// One write of up to n bytes: the count or -errno. Interrupted calls are
/// retried. A write of n > 0 bytes that makes no progress is -EIO, never 0,
/// so that no caller loops on it. Async-signal-safe.
long write(int fd, const char* p, std::size_t n);

/// Writes all n bytes, retrying partial writes: 0 or -errno. Adds what was
/// written to `written`. Async-signal-safe. (One for both systems, on
/// `write`.)
int write_all(int fd, const char* p, std::size_t n, long long& written);

/// Writes a message or console line as far as it goes: one that cannot be
/// written is lost, and nothing else happens. Async-signal-safe.
void write_text(int fd, std::string_view text) noexcept;

/// Cuts a file to `length` bytes: 0 or -errno. Async-signal-safe.
int cut(int fd, long long length);

/// Closes: 0 or -errno, which some file systems use to report a lost write.
/// Async-signal-safe.
int close(int fd);

/// Puts the file `from` in the place of `to`, replacing a file of that name
/// in one step, so that `to` is never missing: 0 or -errno.
int replace_file(std::string_view from, std::string_view to);

/// Removes the file `name` (never a folder): 0 or -errno.
int remove_file(std::string_view name);

/// Makes writes to a pipe or device return -EAGAIN instead of waiting, so
/// that every wait happens in wait_writable, where signals are accepted.
void never_wait_in_write(int fd);

/// Waits until a write to `fd` can make progress (or fails at once).
/// Signals are delivered while it waits.
void wait_writable(int fd);

/// The same, waiting at most `milliseconds`: for a caller that looks for a
/// stop between waits.
void wait_writable_at_most(int fd, int milliseconds);

/// Waits until a read of `fd` can make progress: for a descriptor inherited
/// in non-blocking mode, whose mode is shared with other programs and so is
/// left as it is. Signals are delivered while it waits.
void wait_readable(int fd);

/// The most bytes one write to a pipe delivers whole or not at all.
std::size_t atomic_write_size();

/// Gives the memory from p to p + n its pages at once, as one request, rather
/// than one fault at a time as it is first written: the program's store and
/// buffers, which a full record fills. Harmless where the system cannot.
void prepare_memory(void* p, std::size_t n);

/// Keeps memory the process frees for its next allocations, rather than
/// giving it back to the system at once: a worker that converts volume after
/// volume reuses the pages the last one faulted in, and its peak stays that
/// of its largest volume. Harmless where the system cannot. Once a process,
/// before its first allocation of note.
void keep_freed_memory();

/// Around one table write and its counting: a signal handler that ends the
/// run never sees a write done but not yet counted. On POSIX the signals
/// the program handles are held meanwhile, and delivered at the end; on
/// Windows, where a handler runs on a thread of its own, the write is a
/// critical section.
void begin_table_write();
void end_table_write();

/// Called first in every signal handler: waits until no table write is in
/// progress (on POSIX none can be, its signals held).
void wait_for_table_write();

using signal_handler = void (*)(int);

/// Whether `sig` was ignored when the program started.
bool signal_ignored(int sig);

/// Runs `handler` for `sig`, with every other signal held while it runs.
void install_handler(int sig, signal_handler handler);

/// Makes a write beyond the file-size limit, or into a pipe whose reader has
/// gone, fail with an error the program reports instead of killing the
/// process: a console line that cannot go is then dropped, and a table that
/// cannot is a reported failure.
void report_write_signals_as_errors();

/// From inside a handler: restores the default action of `sig` and raises
/// it again, to take effect once the handler returns. Async-signal-safe.
void raise_by_default(int sig);

/// Ends the process as a stop by `sig` ends it: killed by the signal where
/// the system kills by signals, else with the interrupted status, 1.
/// Async-signal-safe.
[[noreturn]] void end_by_stop(int sig);

/// Ends the process at once with `status`, running nothing registered at
/// exit. Async-signal-safe.
[[noreturn]] void exit_now(int status);

/// Makes sure that no core dump is left when the process ends abnormally,
/// whatever the limits it started with and wherever the system sends cores.
void forbid_core_dump();

/// Ends the process by the abort signal's default action, without a core
/// dump: a failure the program has reported is not a fault to debug.
[[noreturn]] void abort_without_core();

}  // namespace cdmg2csv::sys
