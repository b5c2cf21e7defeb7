// Preloaded into the volumes program and its workers, built twice: a worker
// says a word on its standard error as it starts, as a sanitizer's report
// would; or, built with CDMG2CSV_WORKER_QUITS, it ends at once with status
// 1, saying nothing, as no stop of the program ends one.
#include <fcntl.h>
#include <unistd.h>

#include <string_view>

__attribute__((constructor)) static void act_if_a_worker() {
  char command_line[4096];
  const int fd = open("/proc/self/cmdline", O_RDONLY | O_CLOEXEC);
  if (fd < 0) return;
  const ssize_t n = read(fd, command_line, sizeof command_line);
  close(fd);
  if (n <= 0) return;
  const std::string_view words(command_line, static_cast<std::size_t>(n));
  if (words.find(std::string_view("--worker\0", 9)) == std::string_view::npos) return;
#ifdef CDMG2CSV_WORKER_QUITS
  _exit(1);
#else
  constexpr std::string_view word = "a worker's word\n";
  (void)!write(2, word.data(), word.size());
#endif
}
