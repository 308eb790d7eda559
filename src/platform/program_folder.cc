#include "platform/program_folder.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

namespace platform {

namespace {

QString& replacement() {
  static QString folder;
  return folder;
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

QString programFile(const QString& name) { return QDir(programFolder()).filePath(name); }

void setProgramFolder(const QString& folder) { replacement() = folder; }

QString manualFile() {
  // A replaced program's folder holds its manual as a build tree does.
  if (!replacement().isEmpty()) return QDir::cleanPath(replacement() + QStringLiteral("/manuel/index.html"));
  return manualFileFor(QCoreApplication::applicationDirPath());
}

}  // namespace platform
