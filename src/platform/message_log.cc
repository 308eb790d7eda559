/*
 * Sends Qt's messages to a size-capped log file. installMessageLog() makes the folder, opens the
 * log through MessageLog::open(), keeps it in a function-local static, points g_log at it and
 * installs toLog as Qt's handler. toLog prefixes each message with its kind and passes it to
 * MessageLog::write(), which stamps the time, encodes it in UTF-8 and appends it under the mutex.
 * size_ counts the bytes on disk, so the cap is checked without asking the file.
 */
#include "platform/message_log.h"

#include <QDateTime>
#include <QDir>
#include <QStandardPaths>
#include <QtGlobal>

#include "platform/log_file.h"
#include "platform/safe_write.h"

namespace platform {

namespace {

const QByteArray kFull = QByteArrayLiteral("Journal plein : les messages suivants de cette session ne sont pas écrits.\r\n");

MessageLog* g_log = nullptr;
QtMessageHandler g_systemHandler = nullptr;

QString kindOf(QtMsgType type) {
  switch (type) {
    case QtDebugMsg: return QStringLiteral("débogage");
    case QtInfoMsg: return QStringLiteral("information");
    case QtWarningMsg: return QStringLiteral("avertissement");
    case QtCriticalMsg: return QStringLiteral("erreur");
    case QtFatalMsg: return QStringLiteral("erreur fatale");
  }
  return QStringLiteral("message");
}

void toLog(QtMsgType type, const QMessageLogContext& context, const QString& text) {
  if (g_log) g_log->write(QStringLiteral("%1 : %2").arg(kindOf(type), text));
  // The system's handler too: a debugger still sees the messages.
  if (g_systemHandler) g_systemHandler(type, context, text);
}

}  // namespace

// size_ is read from file_ after file_ has been moved in, so file_ must stay declared before size_
// for this initializer to work.
MessageLog::MessageLog(std::unique_ptr<LogFile> file, qint64 limit)
    : file_(std::move(file)), limit_(limit), size_(file_->size()) {}

MessageLog::~MessageLog() = default;

std::unique_ptr<MessageLog> MessageLog::open(const QString& path, qint64 limit) {
  std::unique_ptr<LogFile> file = LogFile::open(path);
  if (!file) return nullptr;
  // The earlier runs' messages are kept while they leave room for this run's.
  if (file->size() > limit / 2 && !file->truncate()) return nullptr;
  return std::unique_ptr<MessageLog>(new MessageLog(std::move(file), limit));
}

void MessageLog::write(const QString& line) {
  const QByteArray bytes =
      (QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss ")) + line + QStringLiteral("\r\n"))
          .toUtf8();
  const std::lock_guard<std::mutex> lock(mutex_);
  if (full_) return;
  // Room for the closing line is always kept. With limit 100, size 60, a 20-byte line and a
  // 30-byte closing line, the total is 110, which is over 100. The closing line is written
  // instead, and full_ stops every later line.
  if (size_ + bytes.size() + kFull.size() > limit_) {
    full_ = true;
    if (file_->append(kFull)) size_ += kFull.size();
    return;
  }
  if (file_->append(bytes)) size_ += bytes.size();
}

QString messageLogFolder() { return QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation); }

bool installMessageLog(const QString& folder) {
  if (folder.isEmpty()) return false;
  // The folder's parent (the local application data folder) is the system's; the folder itself
  // is made as every folder Quillon makes, never through a link.
  if (makeFolder(folder).state == Written::Failed) return false;
  static std::unique_ptr<MessageLog> log;
  std::unique_ptr<MessageLog> opened = MessageLog::open(QDir(folder).filePath(QStringLiteral("quillon.log")));
  if (!opened) return false;
  log = std::move(opened);
  g_log = log.get();
  const QtMessageHandler previous = qInstallMessageHandler(toLog);
  // This guard keeps toLog from calling itself when the log is installed a second time.
  if (previous != toLog) g_systemHandler = previous;
  return true;
}

void logMessagesWithoutConsole() {
  if (!messagesHaveAConsole()) installMessageLog(messageLogFolder());
}

}  // namespace platform
