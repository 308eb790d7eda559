#include "platform/wine_paths.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStorageInfo>
#include <QtGlobal>
#include <algorithm>

#include "jet/util/error.h"
#include "platform/services.h"

namespace platform {

namespace {

bool isDriveName(const QString& s) {
  // "c:", "c:\", "c:/"
  if (s.size() < 2 || s.size() > 3 || !hasDriveLetter(s)) return false;
  return s.size() == 2 || s[2] == u'\\' || s[2] == u'/';
}

QString dosdevices() { return QDir(winePrefix()).filePath(QStringLiteral("dosdevices")); }

// The entry of `dir` named `name` without regard to letter case: the exact spelling when it
// exists, else the first match in name order, else an empty text.
QString matchEntry(const QDir& dir, const QString& name) {
  if (QFileInfo::exists(dir.filePath(name))) return name;
  QStringList entries =
      dir.entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
  for (const QString& e : entries)
    if (e.compare(name, Qt::CaseInsensitive) == 0) return e;
  return {};
}

// The dosdevices entry of a letter ("c:"), matched without regard to case; empty when absent.
QString letterFolder(QChar letter) {
  QDir dev(dosdevices());
  if (!dev.exists()) return {};
  QString entry = matchEntry(dev, QString(letter.toLower()) + u':');
  return entry.isEmpty() ? QString() : dev.filePath(entry);
}

[[noreturn]] void notReady(const QString& drive) {
  throw jet::Error(kDriveNotReady,
                   std::string(kDriveNotReadyText) + " (" + drive.toStdString() + ")");
}

}  // namespace

QString winePrefix() {
  QString env = qEnvironmentVariable("WINEPREFIX");
  if (!env.isEmpty()) return env;
  return QDir::home().filePath(QStringLiteral(".wine"));
}

bool hasDriveLetter(const QString& path) {
  return path.size() >= 2 && path[1] == u':' && path[0].isLetter() && path[0].unicode() < 128;
}

QString resolveDosPath(const QString& path) {
#ifdef Q_OS_WIN
  return path;
#else
  if (!hasDriveLetter(path)) return path;
  QString root = letterFolder(path[0]);
  if (root.isEmpty()) root = QDir(dosdevices()).filePath(QString(path[0].toLower()) + u':');

  const QStringList parts =
      path.mid(2).split(QRegularExpression(QStringLiteral("[\\\\/]")), Qt::SkipEmptyParts);
  QString result = root;
  bool matching = true;  // false once a component is missing: nothing below it can exist
  for (const QString& part : parts) {
    if (matching && part != u'.' && part != QStringLiteral("..")) {
      QString found = matchEntry(QDir(result), part);
      if (found.isEmpty()) {
        matching = false;
        result = QDir(result).filePath(part);
      } else {
        result = QDir(result).filePath(found);
      }
    } else {
      result = QDir(result).filePath(part);
    }
  }
  return result;
#endif
}

std::vector<Drive> driveList() {
  std::vector<Drive> drives;
#ifndef Q_OS_WIN
  QDir dev(dosdevices());
  if (dev.exists()) {
    for (const QString& e : dev.entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot, QDir::Name)) {
      // Only the letters: dosdevices also holds "c::" style raw devices and com ports.
      if (e.size() == 2 && hasDriveLetter(e)) drives.push_back({e.toLower(), dev.filePath(e)});
    }
    std::sort(drives.begin(), drives.end(), [](const Drive& a, const Drive& b) { return a.name < b.name; });
    if (!drives.empty()) return drives;
  }
#endif
  for (const QStorageInfo& v : QStorageInfo::mountedVolumes()) {
    if (!v.isValid()) continue;
    QString root = v.rootPath();
#ifdef Q_OS_WIN
    QString name = root.left(2).toLower();
#else
    QString name = root;
#endif
    drives.push_back({name, root});
  }
  std::sort(drives.begin(), drives.end(), [](const Drive& a, const Drive& b) { return a.name < b.name; });
  return drives;
}

QString driveRoot(const QString& drive) {
  QString root;
  if (isDriveName(drive)) {
#ifdef Q_OS_WIN
    root = drive.left(2) + u'/';
#else
    root = letterFolder(drive[0]);
    if (root.isEmpty()) {
      // Without a prefix the drive list shows mount points; a letter names none of them.
      notReady(drive);
    }
#endif
  } else {
    root = drive;
  }
  QFileInfo info(root);
  if (root.isEmpty() || !info.exists() || !info.isDir() || !info.isReadable() ||
      !QDir(root).isReadable())
    notReady(drive);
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
  return QDir::toNativeSeparators(localPath);
#else
  const auto backslashed = [](QString s) { return s.replace(u'/', u'\\'); };
  if (hasDriveLetter(localPath)) return backslashed(localPath);
  std::vector<Drive> letters;
  for (const Drive& d : drives)
    if (hasDriveLetter(d.name)) letters.push_back(d);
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
  if (!inside.startsWith(u'/')) inside.prepend(u'/');
  return drive + backslashed(inside);
#endif
}

QString dosPath(const QString& localPath) { return localPath.isEmpty() ? localPath : dosPath(localPath, services().drives()); }

}  // namespace platform
