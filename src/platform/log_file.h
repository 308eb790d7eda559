// The system's side of the message log (message_log.h): one file opened for appending without
// following a link, through the file layer's opener of each system (jet::posix::openNoFollow,
// jet::win::openNoFollow); both halves then refuse what is not a plain file of one name.
#pragma once

#include <QByteArray>
#include <QString>
#include <cstdint>
#include <memory>

namespace platform {

class LogFile {
 public:
  // The file at `path`, made when missing (readable by its owner only, on Linux); nullptr for a
  // link, a folder, a device or a file with other names (hard links), or a refusal.
  static std::unique_ptr<LogFile> open(const QString& path);
  ~LogFile();
  LogFile(const LogFile&) = delete;
  LogFile& operator=(const LogFile&) = delete;

  qint64 size() const;
  bool truncate();
  bool append(const QByteArray& bytes);

 private:
  explicit LogFile(std::intptr_t handle) : handle_(handle) {}
  std::intptr_t handle_;  // a file descriptor, or a HANDLE
};

// True where the program's messages have somewhere to go without a log: a terminal or the
// desktop session's journal (Linux). False for the windowed Windows program.
bool messagesHaveAConsole();

}  // namespace platform
