#include "platform/program_folder.h"

#include <QCoreApplication>
#include <QDir>

namespace platform {

QString programFolder() { return QCoreApplication::applicationDirPath(); }

QString programFile(const QString& name) { return QDir(programFolder()).filePath(name); }

}  // namespace platform
