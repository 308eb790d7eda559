#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include <QFile>

#include "jet/file/system_posix.h"
#include "platform/log_file.h"

namespace platform {

std::unique_ptr<LogFile> LogFile::open(const QString& path) {
  // Through the file layer's one opener: a link at the name fails (ELOOP) rather than leading
  // elsewhere, and a pipe planted there does not hold the program up.
  const int fd = jet::posix::openNoFollow(QFile::encodeName(path).toStdString(), O_WRONLY | O_APPEND | O_CREAT | O_NOCTTY,
                                          0600);
  if (fd < 0) return nullptr;
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_nlink != 1) {
    ::close(fd);
    return nullptr;
  }
  return std::unique_ptr<LogFile>(new LogFile(fd));
}

LogFile::~LogFile() { ::close(static_cast<int>(handle_)); }

qint64 LogFile::size() const {
  struct stat st {};
  return ::fstat(static_cast<int>(handle_), &st) == 0 ? static_cast<qint64>(st.st_size) : 0;
}

bool LogFile::truncate() { return ::ftruncate(static_cast<int>(handle_), 0) == 0; }

bool LogFile::append(const QByteArray& bytes) {
  const char* at = bytes.constData();
  size_t left = static_cast<size_t>(bytes.size());
  while (left > 0) {
    const ssize_t n = ::write(static_cast<int>(handle_), at, left);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    at += n;
    left -= static_cast<size_t>(n);
  }
  return true;
}

bool messagesHaveAConsole() { return true; }

}  // namespace platform
