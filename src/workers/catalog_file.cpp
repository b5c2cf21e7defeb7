#include "workers/catalog_file.h"

#include <cerrno>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <system_error>
#include <thread>

#include "constants.h"
#include "io/system.h"
#include "workers/stop_signals.h"
#include "workers/temporary_names.h"
#include "workers/utf8_path.h"

namespace cdmg2csv::workers {
namespace {

namespace fs = std::filesystem;

constexpr std::size_t write_size = 64 * 1024;
constexpr auto reader_poll = std::chrono::milliseconds(50);

}  // namespace

std::FILE* open_old_catalog(const std::string& path) {
  sys::file_info info;
  if (sys::look_up(path, info) != 0 || info.kind != sys::file_kind::regular) return nullptr;
  return sys::open_stream(path, "rb");
}

catalog_file::~catalog_file() {
  if (fd_ < 0) return;
  (void)sys::close(fd_);
  std::error_code ignored;
  if (!partial_.empty()) fs::remove(path_from_utf8(partial_), ignored);
}

std::string catalog_file::failure(const std::string& name, int error) {
  return "cannot write " + name + ": " + std::strerror(error);
}

std::string catalog_file::open(const std::string& path, std::string_view header) {
  path_ = path;
  std::error_code ec;
  const fs::file_status status = fs::status(path_from_utf8(path), ec);
  if (fs::exists(status) && !fs::is_regular_file(status)) {
    // A FIFO waits for its reader, a stop heard meanwhile.
    int fd = sys::open(path, sys::open_mode::write_now);
    while (fd == -ENXIO && stop_signal == 0) {
      std::this_thread::sleep_for(reader_poll);
      fd = sys::open(path, sys::open_mode::write_now);
    }
    if (fd == -ENXIO) return "interrupted while waiting for a reader of " + path;
    if (fd < 0) return failure(path, -fd);
    fd_ = fd;
    sys::never_wait_in_write(fd_);
  } else {
    // Through a link, the file it leads to is what is replaced: not the
    // link.
    const fs::path named = path_from_utf8(path);
    target_ = fs::is_symlink(fs::symlink_status(named, ec))
                  ? utf8_from_path(fs::weakly_canonical(named, ec))
                  : path;
    if (target_.empty()) target_ = path;
    partial_ = target_ + std::string(partial_suffix);
    // Of a run that ended before it could clean up, or planted there: the
    // new one is made by the open, so that nothing is written through a link.
    (void)sys::remove_file(partial_);
    const int fd = sys::open(partial_, sys::open_mode::create_new);
    if (fd < 0) {
      const std::string why = failure(partial_, -fd);
      partial_.clear();
      return why;
    }
    fd_ = fd;
    if (const int e = sys::cut(fd_, 0); e != 0) return failure(partial_, -e);
  }
  waiting_ = std::string(header) + row_end;
  return {};
}

void catalog_file::add(std::string_view row) {
  waiting_ += row;
  waiting_ += row_end;
  if (waiting_.size() >= write_size) write_out();
}

void catalog_file::write_out() {
  if (error_ == 0 && partial_.empty()) {
    write_through();
  } else if (error_ == 0) {
    long long written = 0;
    error_ = sys::write_all(fd_, waiting_.data(), waiting_.size(), written);
  }
  waiting_.clear();
}

// Into a FIFO or device, whose reader may not read for a long while: a
// stop heard meanwhile gives up the rows not written.
void catalog_file::write_through() {
  for (std::size_t at = 0; at < waiting_.size();) {
    const long n = sys::write(fd_, waiting_.data() + at, waiting_.size() - at);
    if (n > 0) {
      at += static_cast<std::size_t>(n);
    } else if (n != -EAGAIN) {
      error_ = static_cast<int>(n);
      return;
    } else if (stop_signal != 0) {
      error_ = -EINTR;
      return;
    } else {
      sys::wait_writable_at_most(fd_, static_cast<int>(reader_poll.count()));
    }
  }
}

std::string catalog_file::finish() {
  if (fd_ < 0) return {};
  write_out();
  const int closed = sys::close(fd_);
  fd_ = -1;
  if (error_ == 0) error_ = closed;
  std::error_code ec;
  if (error_ != 0) {
    if (!partial_.empty()) fs::remove(path_from_utf8(partial_), ec);
    return failure(path_, -error_);
  }
  if (partial_.empty()) return {};
  if (const int e = sys::replace_file(partial_, target_); e != 0) {
    (void)sys::remove_file(partial_);
    return failure(path_, -e);
  }
  return {};
}

}  // namespace cdmg2csv::workers
