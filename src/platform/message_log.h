// Where Qt's warnings go when the program has no console: Quillon on Windows is a windowed
// program, so its messages go to a log file in the user's local application data folder
//
//   %LOCALAPPDATA%\Quillon\quillon.log      one line a message, UTF-8, lines ending CR LF:
//   2026-12-13 18:50:02 avertissement : <Qt's text>
//
// The log is only appended to, never through a link or into a file with other names (its
// system side, log_file_*.cc, opens it without following a link and checks what it opened).
// It stays small: a log past half its limit at start-up starts again empty, and a run writes
// no further than the limit, where one last line says the log is full.
#pragma once

#include <QString>
#include <memory>
#include <mutex>

namespace platform {

class LogFile;

class MessageLog {
 public:
  static constexpr qint64 kLimit = 1024 * 1024;

  // The log at `path`, made when missing; nullptr when it cannot be opened or something else
  // than a plain file of one name stands there.
  static std::unique_ptr<MessageLog> open(const QString& path, qint64 limit = kLimit);
  ~MessageLog();
  MessageLog(const MessageLog&) = delete;
  MessageLog& operator=(const MessageLog&) = delete;

  // Adds one line (the time is put before it); from any thread.
  void write(const QString& line);

 private:
  MessageLog(std::unique_ptr<LogFile> file, qint64 limit);

  std::mutex mutex_;
  std::unique_ptr<LogFile> file_;
  qint64 limit_;
  qint64 size_ = 0;
  bool full_ = false;
};

// The folder of the log: the user's local application data folder for Quillon.
QString messageLogFolder();

// Sends Qt's messages to quillon.log in `folder` (made when missing, never through a link), and
// still to the system's own handler. False, and nothing changed, when the log cannot be opened.
bool installMessageLog(const QString& folder);

// At start-up: where the program has no console (Windows), Qt's messages go to the log of
// messageLogFolder(); elsewhere they stay on the standard error, the terminal's or the desktop
// session's journal.
void logMessagesWithoutConsole();

}  // namespace platform
