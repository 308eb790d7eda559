#include "platform/program_folder.h"

#include <QCoreApplication>
#include <QDir>

namespace platform {

namespace {
QString& replacement() {
  static QString folder;
  return folder;
}
}  // namespace

QString programFolder() {
  if (!replacement().isEmpty()) return replacement();
  return QCoreApplication::applicationDirPath();
}

QString programFile(const QString& name) { return QDir(programFolder()).filePath(name); }

void setProgramFolder(const QString& folder) { replacement() = folder; }

}  // namespace platform
