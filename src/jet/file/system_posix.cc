#include "jet/file/system_posix.h"

#include <fcntl.h>
#include <unistd.h>

namespace jet::posix {

int openNoFollow(const std::string& path, int flags, mode_t mode) {
  const int fd = ::open(path.c_str(), flags | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK, mode);
  if (fd >= 0 && (flags & O_NONBLOCK) == 0) {
    const int now = ::fcntl(fd, F_GETFL);
    if (now >= 0) ::fcntl(fd, F_SETFL, now & ~O_NONBLOCK);
  }
  return fd;
}

int openFolder(const std::string& folder) {
  const std::string inside = folder.empty() ? std::string(".") : folder + "/.";
  return openNoFollow(inside, O_RDONLY | O_DIRECTORY);
}

}  // namespace jet::posix
