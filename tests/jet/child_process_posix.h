// Child processes for the POSIX safety tests: one that dies at a chosen step of its work, and
// one that holds something (a lock) while the test runs, as another program would.
#pragma once

#include <sys/wait.h>
#include <unistd.h>

#include <functional>

#include "jet/file/durable_file.h"

namespace safetytest {

// Runs `work` in a child process that dies (as under kill -9, exit code 9) at the n-th step of
// the fault plan it is given; its exit code: 9 when it died there, 0 when the work ended
// before, 2 when the work threw; -1 when the child did not exit.
inline int exitOfDeathAtStep(int n, const std::function<void(jet::FaultPlan&)>& work) {
  const pid_t pid = fork();
  if (pid < 0) return -1;
  if (pid == 0) {
    jet::FaultPlan plan;
    int step = 0;
    plan.atStep = [&](const char*, int) {
      if (++step == n) _exit(9);
    };
    try {
      work(plan);
    } catch (...) {
      _exit(2);
    }
    _exit(0);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Another process that takes something and keeps it until this object goes. `hold` runs in the
// child and calls its argument once it holds what it took; that call returns when the test
// releases it. A child that fails to take it exits at once, and held() is false.
class HeldByChild {
 public:
  explicit HeldByChild(const std::function<void(const std::function<void()>& keep)>& hold) {
    if (pipe(ready_) != 0 || pipe(release_) != 0) return;
    pid_ = fork();
    if (pid_ == 0) {
      hold([this] {
        char c = 1;
        if (write(ready_[1], &c, 1) != 1) _exit(1);
        if (read(release_[0], &c, 1) != 1) _exit(1);
      });
      _exit(0);
    }
    // The child's end of each pipe: a child that exits without holding leaves the read empty.
    close(ready_[1]);
    ready_[1] = -1;
    char c;
    held_ = pid_ > 0 && read(ready_[0], &c, 1) == 1;
  }
  ~HeldByChild() {
    char c = 1;
    if (held_ && write(release_[1], &c, 1) != 1) held_ = false;
    if (pid_ > 0) waitpid(pid_, nullptr, 0);
    for (int fd : {ready_[0], ready_[1], release_[0], release_[1]})
      if (fd >= 0) close(fd);
  }
  HeldByChild(const HeldByChild&) = delete;
  HeldByChild& operator=(const HeldByChild&) = delete;
  bool held() const { return held_; }

 private:
  int ready_[2] = {-1, -1}, release_[2] = {-1, -1};
  pid_t pid_ = -1;
  bool held_ = false;
};

}  // namespace safetytest
