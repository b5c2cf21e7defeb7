#include "input/record_reader.h"

#include <cerrno>
#include <cstring>

#include "io/io_fatal.h"
#include "io/system.h"

namespace cdmg2csv {
namespace {

// Reads once more into the free end of the buffer. A read error is a failure
// of the run: treating it as the end of the file would lose data silently.
void fill(record_reader& r) {
  if (r.stream_done) return;
  if (r.pos > 0 && r.end == record_reader::buffer_size) {
    std::memmove(r.buffer, r.buffer + r.pos, r.end - r.pos);
    r.end -= r.pos;
    r.pos = 0;
  }
  long n;
  // A descriptor inherited in non-blocking mode is waited for, not failed.
  while ((n = sys::read(r.fd, r.buffer + r.end, record_reader::buffer_size - r.end)) == -EAGAIN)
    sys::wait_readable(r.fd);
  if (n < 0) io_fatal(context::read, io_error::system(static_cast<int>(-n)));
  if (n == 0) r.stream_done = true;
  r.end += static_cast<std::size_t>(n);
}

}  // namespace

void reader_open(record_reader& r, int fd, int unit, char* storage) {
  r = record_reader{};
  r.fd = fd;
  r.unit = unit;
  r.buffer = storage;
}

namespace {

// The view of the record at `start`, with `avail` bytes known and the line
// feed at `lf` if one is among them.
record_view view_of(const char* start, std::size_t avail, const char* lf, std::size_t limit) {
  if (lf != nullptr) {
    std::size_t len = static_cast<std::size_t>(lf - start);
    if (len > 0 && start[len - 1] == '\r') --len;
    if (len <= limit) return {{start, len}, true, false, lf + 1};
    return {{start, limit}, false, false};
  }
  if (avail > limit) return {{start, limit}, false, false};
  return {{start, avail}, false, true};
}

}  // namespace

record_view reader_view(record_reader& r, std::size_t limit) {
  // One byte past the limit shows whether a carriage return at the limit's
  // edge is the start of a CR LF terminator; a second shows the terminator
  // of a record that fills the limit, so that it need not be searched for
  // again. Stops early at a line feed, so that an interactive answer is
  // taken without waiting for more.
  const std::size_t want = limit + 2;
  if (r.end - r.pos >= want) [[likely]] {
    const char* start = r.buffer + r.pos;
    return view_of(start, want, static_cast<const char*>(std::memchr(start, '\n', want)), limit);
  }
  std::size_t scanned = 0;
  const char* lf = nullptr;
  for (;;) {
    const std::size_t avail = r.end - r.pos;
    lf = static_cast<const char*>(
        std::memchr(r.buffer + r.pos + scanned, '\n', (avail < want ? avail : want) - scanned));
    if (lf != nullptr || avail >= want || r.stream_done) break;
    scanned = avail;
    fill(r);
    if (r.end - r.pos == avail) break;
  }
  return view_of(r.buffer + r.pos, r.end - r.pos, lf, limit);
}

void reader_advance(record_reader& r, std::size_t n) {
  r.pos += n;
}

bool reader_skip_line(record_reader& r) {
  for (;;) {
    const char* start = r.buffer + r.pos;
    const void* lf = std::memchr(start, '\n', r.end - r.pos);
    if (lf != nullptr) {
      r.pos = static_cast<std::size_t>(static_cast<const char*>(lf) - r.buffer) + 1;
      return true;
    }
    r.pos = r.end = 0;
    fill(r);
    if (r.end == 0) return false;
  }
}

bool reader_skip_line(record_reader& r, const record_view& view) {
  if (view.next == nullptr) return reader_skip_line(r);
  r.pos = static_cast<std::size_t>(view.next - r.buffer);
  return true;
}

bool reader_has_more(record_reader& r) {
  if (r.pos == r.end) {
    r.pos = r.end = 0;
    fill(r);
  }
  return r.pos < r.end;
}

}  // namespace cdmg2csv
