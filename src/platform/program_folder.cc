#include "platform/program_folder.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace platform {

namespace {

QString& replacement() {
  static QString folder;
  return folder;
}

QString& documentsReplacement() {
  static QString folder;
  return folder;
}

// True when `path` is `folder` or lies below it, both made absolute and cleaned.
bool within(const QString& path, const QString& folder) {
  if (folder.isEmpty()) return false;
  const QString p = QDir::cleanPath(QFileInfo(path).absoluteFilePath());
  const QString f = QDir::cleanPath(QFileInfo(folder).absoluteFilePath());
#ifdef Q_OS_WIN
  const Qt::CaseSensitivity cs = Qt::CaseInsensitive;  // C:\Program Files is c:\program files
#else
  const Qt::CaseSensitivity cs = Qt::CaseSensitive;
#endif
  if (p.compare(f, cs) == 0) return true;
  const QString prefix = f.endsWith(QLatin1Char('/')) ? f : f + QLatin1Char('/');
  return p.startsWith(prefix, cs);
}

// <prefix>/share/<path> for an executable in <prefix>/bin, when that folder exists.
QString sharedFolder(const QString& executableFolder, const QString& path) {
  const QString folder = QDir::cleanPath(executableFolder + QStringLiteral("/../share/") + path);
  return QFileInfo(folder).isDir() ? folder : QString();
}

}  // namespace

QString programFolderFor(const QString& executableFolder) {
  const QString installed = sharedFolder(executableFolder, QStringLiteral("quillon"));
  return installed.isEmpty() ? QDir::cleanPath(executableFolder) : installed;
}

QString manualFileFor(const QString& executableFolder) {
  // The manual goes with the program's folder: both installed, or both beside the executable.
  const bool installed = !sharedFolder(executableFolder, QStringLiteral("quillon")).isEmpty();
  const QString folder = installed
                             ? QDir::cleanPath(executableFolder + QStringLiteral("/../share/doc/quillon/manuel"))
                             : QDir::cleanPath(executableFolder + QStringLiteral("/manuel"));
  return folder + QStringLiteral("/index.html");
}

QString programFolder() {
  if (!replacement().isEmpty()) return replacement();
  return programFolderFor(QCoreApplication::applicationDirPath());
}

QString documentsFolder() {
  if (!documentsReplacement().isEmpty()) return documentsReplacement();
  // A Linux account may have no Documents folder: its home stands in for it.
  const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
  return documents.isEmpty() || !QFileInfo(documents).isDir() ? QDir::homePath() : documents;
}

void setDocumentsFolder(const QString& folder) { documentsReplacement() = folder; }

bool insideProgramFolder(const QString& path) {
  // Without an application (a tool, a test of the writers alone) only a program's folder that
  // was put in place counts.
  if (!QCoreApplication::instance()) return within(path, replacement());
  return within(path, programFolder()) || within(path, QCoreApplication::applicationDirPath());
}

QString workFolderFor(const QString& folder) { return insideProgramFolder(folder) ? documentsFolder() : folder; }

QString workFolder() { return workFolderFor(QDir::currentPath()); }

void enterWorkFolder() {
  const QString work = workFolder();
  if (work != QDir::currentPath()) QDir::setCurrent(work);
}

QString programFile(const QString& name) { return QDir(programFolder()).filePath(name); }

void setProgramFolder(const QString& folder) { replacement() = folder; }

QString manualFile() {
  // A replaced program's folder holds its manual as a build tree does.
  if (!replacement().isEmpty()) return QDir::cleanPath(replacement() + QStringLiteral("/manuel/index.html"));
  return manualFileFor(QCoreApplication::applicationDirPath());
}

}  // namespace platform
