// Windows has the drive letters themselves: "c:\ORVALINE\ORVALINE.MDB" is a path as it is.
#include <QDir>
#include <QFileInfo>
#include <algorithm>

#include "platform/wine_paths.h"

namespace platform {

QString resolveDosPath(const QString& path) { return path; }

std::vector<Drive> driveList() {
  std::vector<Drive> drives;
  for (const QFileInfo& d : QDir::drives()) {
    const QString root = d.absoluteFilePath();  // "C:/"
    drives.push_back({root.left(2).toLower(), root});
  }
  std::sort(drives.begin(), drives.end(), [](const Drive& a, const Drive& b) { return a.name < b.name; });
  return drives;
}

QString driveRoot(const QString& drive) {
  const QString root = isDriveName(drive) ? drive.left(2) + u'/' : drive;
  return readableDriveRoot(drive, root);
}

}  // namespace platform
