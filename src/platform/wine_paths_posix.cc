#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStorageInfo>
#include <algorithm>

#include "platform/wine_paths.h"

namespace platform {

namespace {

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

// The prefix's folder of network shares, dosdevices/unc, matched without regard to case; its
// spelling in Wine's own layout when absent.
QString sharesFolder() {
  const QString entry = matchEntry(QDir(dosdevices()), QStringLiteral("unc"));
  return QDir(dosdevices()).filePath(entry.isEmpty() ? QStringLiteral("unc") : entry);
}

}  // namespace

bool isUncPath(const QString& path) {
  // Here "//x" is an ordinary path: only backslashes name a share.
  return path.size() > 2 && path[0] == u'\\' && path[1] == u'\\' && path[2] != u'\\' &&
         !((path[2] == u'?' || path[2] == u'.') && (path.size() == 3 || path[3] == u'\\'));
}

QString resolveDosPath(const QString& path) {
  QString root;
  if (hasDriveLetter(path)) {
    root = letterFolder(path[0]);
    if (root.isEmpty()) root = QDir(dosdevices()).filePath(QString(path[0].toLower()) + u':');
  } else if (isUncPath(path)) {
    // "\\server\share\rest": the server and the share are the first components below unc.
    root = sharesFolder();
  } else {
    return path;
  }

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
}

std::vector<Drive> driveList() {
  std::vector<Drive> drives;
  QDir dev(dosdevices());
  if (dev.exists()) {
    for (const QString& e : dev.entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot, QDir::Name)) {
      // Only the letters: dosdevices also holds "c::" style raw devices and com ports.
      if (e.size() == 2 && hasDriveLetter(e)) drives.push_back({e.toLower(), dev.filePath(e)});
    }
    std::sort(drives.begin(), drives.end(), [](const Drive& a, const Drive& b) { return a.name < b.name; });
    if (!drives.empty()) {
      // Then the shares, as "\\server\share".
      const QDir servers(sharesFolder());
      for (const QString& server : servers.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name)) {
        const QDir shares(servers.filePath(server));
        for (const QString& share : shares.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name))
          drives.push_back({QStringLiteral("\\\\%1\\%2").arg(server, share), shares.filePath(share)});
      }
      return drives;
    }
  }
  for (const QStorageInfo& v : QStorageInfo::mountedVolumes()) {
    if (!v.isValid()) continue;
    const QString root = v.rootPath();
    drives.push_back({root, root});
  }
  std::sort(drives.begin(), drives.end(), [](const Drive& a, const Drive& b) { return a.name < b.name; });
  return drives;
}

std::optional<Drive> shareHolding(const QString& /*canonicalFolder*/) { return std::nullopt; }

QString driveRoot(const QString& drive) {
  QString root = drive;
  if (isUncPath(drive)) {
    root = resolveDosPath(drive);
  } else if (isDriveName(drive)) {
    root = letterFolder(drive[0]);
    // Without a prefix the drive list shows mount points; a letter names none of them.
    if (root.isEmpty()) throwDriveNotReady(drive);
  }
  return readableDriveRoot(drive, root);
}

}  // namespace platform
