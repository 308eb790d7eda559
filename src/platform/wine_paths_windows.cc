// Windows has the drive letters and the shares themselves: "c:\ORVALINE\ORVALINE.MDB" and
// "\\ecole\partage\ORVALINE\ORVALINE.MDB" are paths as they are.
#include <QDir>
#include <QFileInfo>
#include <algorithm>

#include "platform/wine_paths.h"

namespace platform {

// On Windows a DOS path already names the real file, so callers get it back as given.
QString resolveDosPath(const QString& path) { return path; }

bool isUncPath(const QString& path) {
  // Either slash counts as a separator. "\\srv\x" and "//srv/x" start a share. "\\\x" does not,
  // and neither do the device prefixes "\\?\" and "\\.\" or a bare "\\?".
  const auto separator = [](QChar c) { return c == u'\\' || c == u'/'; };
  return path.size() > 2 && separator(path[0]) && separator(path[1]) && !separator(path[2]) &&
         !((path[2] == u'?' || path[2] == u'.') && (path.size() == 3 || separator(path[3])));
}

std::optional<Drive> shareHolding(const QString& canonicalFolder) {
  if (!isUncPath(canonicalFolder)) return std::nullopt;
  // "//server/share/rest": the share is the first two components.
  const QStringList parts = QDir::fromNativeSeparators(canonicalFolder).split(u'/', Qt::SkipEmptyParts);
  // A share needs a server and a share name, so "\\srv" alone holds no share.
  if (parts.size() < 2) return std::nullopt;
  // The name shows the share with backslashes, "\\srv\sh"; the root uses forward slashes,
  // "//srv/sh".
  return Drive{QStringLiteral("\\\\%1\\%2").arg(parts[0], parts[1]), QStringLiteral("//%1/%2").arg(parts[0], parts[1])};
}

std::vector<Drive> driveList() {
  std::vector<Drive> drives;
  for (const QFileInfo& d : QDir::drives()) {
    const QString root = d.absoluteFilePath();  // "C:/"
    // The first two characters of "C:/", lowercased, give the drive name "c:".
    drives.push_back({root.left(2).toLower(), root});
  }
  std::sort(drives.begin(), drives.end(), [](const Drive& a, const Drive& b) { return a.name < b.name; });
  return drives;
}

QString driveRoot(const QString& drive) {
  // A drive name such as "c:" becomes the root "c:/". Any other text, such as a share, is taken
  // with forward slashes.
  const QString root = isDriveName(drive) ? drive.left(2) + u'/' : QDir::fromNativeSeparators(drive);
  return readableDriveRoot(drive, root);
}

}  // namespace platform
