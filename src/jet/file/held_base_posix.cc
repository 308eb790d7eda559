#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "jet/file/held_base.h"
#include "jet/file/lock_file.h"
#include "jet/file/system_posix.h"
#include "jet/util/error.h"

namespace jet {

namespace {

[[noreturn]] void readFailed(const std::string& base, int err) {
  std::string msg = "Base « " + base + " » : lecture impossible";
  msg += std::string(" (") + std::strerror(err) + ") ; la base n'a pas été modifiée.";
  throw Error(kDiskIo, msg, aboutBase(base));
}

}  // namespace

bool fileIsWritable(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 && (st.st_mode & 0222) != 0 && ::access(path.c_str(), W_OK) == 0;
}

bool folderIsWritable(const std::string& folder) {
  struct stat st {};
  return ::stat(folder.c_str(), &st) == 0 && (st.st_mode & 0222) != 0 && ::access(folder.c_str(), W_OK | X_OK) == 0;
}

HeldBase::HeldBase(std::string path, std::string baseName) : path_(std::move(path)), baseName_(std::move(baseName)) {
  hold();
}

HeldBase::~HeldBase() { letGo(); }

void HeldBase::hold() {
  if (handle_ >= 0) return;
  // The path is the base's own, links resolved: no link stands at its name.
  const int fd = posix::openNoFollow(path_, O_RDONLY);
  if (fd < 0)
    throw Error(kCannotOpen, "La base « " + baseName_ + " » ne peut pas être ouverte : " + std::strerror(errno) + ".",
                aboutBase(baseName_));
  // Jet under Wine keeps byte-range locks on the base itself while it has it open; Wine's
  // server makes them fcntl locks, which this probe sees whatever their offset.
  struct flock probe {};
  probe.l_type = F_WRLCK;
  probe.l_whence = SEEK_SET;
  if (::fcntl(fd, F_GETLK, &probe) == 0 && probe.l_type != F_UNLCK) {
    ::close(fd);
    throw baseInUse(baseName_);
  }
  handle_ = fd;
}

void HeldBase::letGo() {
  if (handle_ >= 0) ::close(static_cast<int>(handle_));
  handle_ = -1;
}

std::vector<uint8_t> HeldBase::readAll(FileStamp& stamp) {
  const int fd = static_cast<int>(handle_);
  struct stat st {};
  if (::fstat(fd, &st) != 0) readFailed(baseName_, errno);
  std::vector<uint8_t> bytes(static_cast<size_t>(st.st_size));
  size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = ::pread(fd, bytes.data() + done, bytes.size() - done, static_cast<off_t>(done));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) readFailed(baseName_, n < 0 ? errno : EIO);
    done += static_cast<size_t>(n);
  }
  stamp = posix::stampFrom(st);
  return bytes;
}

}  // namespace jet
