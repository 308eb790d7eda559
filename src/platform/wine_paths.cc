// What every system shares of drive-letter paths; the mapping itself is in
// wine_paths_posix.cc (Wine's prefix) and wine_paths_windows.cc (the real drives).
#include "platform/wine_paths.h"

#include <QDir>
#include <QFileInfo>
#include <QtGlobal>

#include "jet/util/error.h"
#include "platform/services.h"

namespace platform {

bool isDriveName(const QString& s) {
  // "c:", "c:\", "c:/"
  if (s.size() < 2 || s.size() > 3 || !hasDriveLetter(s)) return false;
  return s.size() == 2 || s[2] == u'\\' || s[2] == u'/';
}

void throwDriveNotReady(const QString& drive) {
  throw jet::Error(kDriveNotReady,
                   std::string(kDriveNotReadyText) + " (" + drive.toStdString() + ")");
}

QString winePrefix() {
  QString env = qEnvironmentVariable("WINEPREFIX");
  if (!env.isEmpty()) return env;
  return QDir::home().filePath(QStringLiteral(".wine"));
}

bool hasDriveLetter(const QString& path) {
  return path.size() >= 2 && path[1] == u':' && path[0].isLetter() && path[0].unicode() < 128;
}

// A drive's folder must exist and be readable: a drive without a medium (an empty CD drive, a
// card reader without its card) is not.
QString readableDriveRoot(const QString& drive, const QString& root) {
  QFileInfo info(root);
  if (root.isEmpty() || !info.exists() || !info.isDir() || !info.isReadable() ||
      !QDir(root).isReadable())
    throwDriveNotReady(drive);
  return root;
}

QString driveOf(const QString& folder) {
  const QString target = QFileInfo(folder).canonicalFilePath();
  if (target.isEmpty()) return {};
  QString best;
  qsizetype bestLength = -1;
  for (const Drive& d : driveList()) {
    QString root = QFileInfo(d.root).canonicalFilePath();
    if (root.isEmpty()) continue;
    bool inside = target == root || target.startsWith(root.endsWith(u'/') ? root : root + u'/');
    if (inside && root.size() > bestLength) {
      best = d.name;
      bestLength = root.size();
    }
  }
  return best;
}

QString dosPath(const QString& localPath, const std::vector<Drive>& drives) {
  if (localPath.isEmpty()) return localPath;
#ifdef Q_OS_WIN
  (void)drives;
  return QDir::toNativeSeparators(QDir::cleanPath(localPath));
#else
  const auto backslashed = [](QString s) { return s.replace(u'/', u'\\'); };
  if (hasDriveLetter(localPath) || isUncPath(localPath)) return backslashed(localPath);
  std::vector<Drive> letters;  // and shares
  for (const Drive& d : drives)
    if (hasDriveLetter(d.name) || isUncPath(d.name)) letters.push_back(d);
  if (letters.empty()) return QDir::toNativeSeparators(localPath);

  // The deepest existing folder, its links resolved, then the rest as it is named (a file that
  // is a link keeps its own name).
  QString existing = QDir::cleanPath(QFileInfo(localPath).absoluteFilePath());
  QString rest;
  while (!QFileInfo(existing).isDir() && existing != QStringLiteral("/")) {
    const qsizetype slash = existing.lastIndexOf(u'/');
    rest = existing.mid(slash) + rest;
    existing = slash > 0 ? existing.left(slash) : QStringLiteral("/");
  }
  QString target = QFileInfo(existing).canonicalFilePath();
  if (target.isEmpty()) target = existing;
  target = QDir::cleanPath(target + rest);

  QString drive = QStringLiteral("z:");
  QString inside = target;
  qsizetype bestLength = -1;
  for (const Drive& d : letters) {
    const QString root = QFileInfo(d.root).canonicalFilePath();
    if (root.isEmpty()) continue;
    const bool holds = target == root || target.startsWith(root == QStringLiteral("/") ? root : root + u'/');
    if (holds && root.size() > bestLength) {
      drive = d.name;
      inside = root == QStringLiteral("/") ? target : target.mid(root.size());
      bestLength = root.size();
    }
  }
  // A share's own folder is named by the share alone, as Windows shows it.
  if (isUncPath(drive) && inside.isEmpty()) return drive;
  if (!inside.startsWith(u'/')) inside.prepend(u'/');
  return drive + backslashed(inside);
#endif
}

QString dosPath(const QString& localPath) { return localPath.isEmpty() ? localPath : dosPath(localPath, services().drives()); }

}  // namespace platform
