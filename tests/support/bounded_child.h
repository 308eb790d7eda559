// A piece of a test run in a child process whose memory may grow by a given amount only, so
// that a test shows what a load costs rather than asserting a time or a size.
#pragma once

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <functional>
#include <string>

namespace testsupport {

// Memory limits mean nothing to a sanitized build, which reserves its own shadow memory.
#if defined(__SANITIZE_ADDRESS__)
inline constexpr bool kMemoryLimitsHold = false;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
inline constexpr bool kMemoryLimitsHold = false;
#else
inline constexpr bool kMemoryLimitsHold = true;
#endif
#else
inline constexpr bool kMemoryLimitsHold = true;
#endif

// The process's data now (VmData, in bytes): its heap and private writable mappings.
inline size_t dataInUse() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line))
    if (line.rfind("VmData:", 0) == 0) return std::stoull(line.substr(7)) * 1024;
  return 0;
}

// Runs `work` in a child process that may take `extra` bytes of data beyond what the test
// holds now (RLIMIT_DATA): the code `work` returns, 101 when it threw (std::bad_alloc beyond the
// limit), or -1 when a signal ended it.
inline int exitWithin(size_t extra, const std::function<int()>& work) {
  const size_t limit = dataInUse() + extra;
  std::fflush(nullptr);
  const pid_t pid = fork();
  if (pid < 0) return -2;
  if (pid == 0) {
    rlimit data{limit, limit};
    if (setrlimit(RLIMIT_DATA, &data) != 0) _exit(100);
    try {
      _exit(work());
    } catch (...) {
      _exit(101);
    }
  }
  int status = 0;
  waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace testsupport
