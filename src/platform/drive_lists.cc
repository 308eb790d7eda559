#include "platform/drive_lists.h"

#include <QApplication>
#include <QCollator>
#include <QDir>
#include <QFileInfo>
#include <QLocale>
#include <QStyle>
#include <algorithm>
#include <optional>

#include "jet/util/error.h"
#include "platform/drive_error.h"
#include "platform/list_fill.h"
#include "platform/program_folder.h"
#include "platform/services.h"

namespace platform {

namespace {

[[noreturn]] void notReady(const QString& folder) {
  throw jet::Error(kDriveNotReady, std::string(kDriveNotReadyText) + " (" + folder.toStdString() + ")");
}

// The folder itself, symbolic links resolved; 68 when it cannot be listed.
QString readableFolder(const QString& folder) {
  const QFileInfo info(folder);
  if (folder.isEmpty() || !info.exists() || !info.isDir() || !info.isReadable() || !info.isExecutable())
    notReady(folder);
  return info.canonicalFilePath();
}

// The drive of `drives` whose folder holds `canonicalFolder` most closely; -1 when none does.
int driveHolding(const std::vector<Drive>& drives, const QString& canonicalFolder) {
  int best = -1;
  qsizetype bestLength = -1;
  for (size_t i = 0; i < drives.size(); ++i) {
    const QString root = QFileInfo(drives[i].root).canonicalFilePath();
    if (root.isEmpty()) continue;
    const bool inside = canonicalFolder == root ||
                        canonicalFolder.startsWith(root.endsWith(u'/') ? root : root + u'/');
    if (inside && root.size() > bestLength) {
      best = static_cast<int>(i);
      bestLength = root.size();
    }
  }
  return best;
}

bool sameDriveName(const QString& a, const QString& b) {
  auto bare = [](QString s) {
    if (hasDriveLetter(s) && s.size() <= 3) s = s.left(2);
    return s;
  };
  return bare(a).compare(bare(b), Qt::CaseInsensitive) == 0;
}

const QCollator& fileNameCollator() {
  static const QCollator collator = [] {
    QCollator c(QLocale(QLocale::French, QLocale::France));
    c.setCaseSensitivity(Qt::CaseInsensitive);
    return c;
  }();
  return collator;
}

}  // namespace

void sortFileNames(QStringList& names) {
  const QCollator& collator = fileNameCollator();
  std::sort(names.begin(), names.end(), [&](const QString& a, const QString& b) {
    const int c = collator.compare(a, b);
    return c != 0 ? c < 0 : a < b;
  });
}

QStringList listFiles(const QString& folder, const QString& pattern) {
  const QString dir = readableFolder(folder);
  QStringList filters;
  for (QString p : pattern.split(u';', Qt::SkipEmptyParts)) {
    p = p.trimmed();
    // Windows matches "*.*" against every name, those without a dot too.
    filters << (p == QStringLiteral("*.*") ? QStringLiteral("*") : p);
  }
  if (filters.isEmpty()) filters << QStringLiteral("*");
  // Without QDir::Hidden and QDir::System: no dot-files, sockets, devices or broken links.
  QStringList names = QDir(dir).entryList(filters, QDir::Files, QDir::NoSort);
  sortFileNames(names);
  return names;
}

// ---------------------------------------------------------------------------------------------

DriveList::DriveList(QWidget* parent) : QComboBox(parent), drives_(services().drives()) {
  // What a screen reader says of it, unless its window names it after a label.
  setAccessibleName(QStringLiteral("Lecteur"));
  for (const platform::Drive& d : drives_) addItem(d.name);
  quiet_ = true;
  showDriveOf(workFolder());
  quiet_ = false;
  connect(this, &QComboBox::currentIndexChanged, this, [this] {
    if (!quiet_) Q_EMIT Change();
  });
}

QString DriveList::Drive() const {
  const int i = currentIndex();
  return i >= 0 && i < static_cast<int>(drives_.size()) ? drives_[static_cast<size_t>(i)].name : QString();
}

QString DriveList::root() const {
  const int i = currentIndex();
  return i >= 0 && i < static_cast<int>(drives_.size()) ? drives_[static_cast<size_t>(i)].root : QString();
}

int DriveList::indexOfDrive(const QString& driveOrFolder) const {
  for (size_t i = 0; i < drives_.size(); ++i)
    if (sameDriveName(drives_[i].name, driveOrFolder)) return static_cast<int>(i);
  const QString canonical = QFileInfo(driveOrFolder).canonicalFilePath();
  return canonical.isEmpty() ? -1 : driveHolding(drives_, canonical);
}

bool DriveList::holds(const QString& folder) const {
  const QString canonical = QFileInfo(folder).canonicalFilePath();
  return !canonical.isEmpty() && currentIndex() >= 0 && driveHolding(drives_, canonical) == currentIndex();
}

void DriveList::setDrive(const QString& drive) {
  const int i = indexOfDrive(drive);
  if (i >= 0) setCurrentIndex(i);
}

void DriveList::showDriveOf(const QString& folder) {
  int i = indexOfDrive(folder);
  const bool wasQuiet = quiet_;
  quiet_ = true;
  if (i < 0) {
    // A folder of a network share that no drive letter opens on: the list offers the share too.
    if (const std::optional<platform::Drive> share = shareHolding(QFileInfo(folder).canonicalFilePath())) {
      drives_.push_back(*share);
      addItem(share->name);
      i = count() - 1;
    }
  }
  setCurrentIndex(i >= 0 ? i : (count() > 0 ? 0 : -1));
  quiet_ = wasQuiet;
}

// ---------------------------------------------------------------------------------------------

namespace {
constexpr int kPathRole = Qt::UserRole + 1;
}

FolderList::FolderList(QWidget* parent) : QListWidget(parent) {
  setAccessibleName(QStringLiteral("Dossier"));
  // A folder list, shown or not, starts on the work folder: the working folder, or Documents
  // when the program was started in its own folder.
  try {
    path_ = readableFolder(workFolder());
    fill();
  } catch (const jet::Error&) {
    path_.clear();
  }
  // Opening an entry (double click, Enter) goes into that folder, as in a Windows folder list.
  connect(this, &QListWidget::itemActivated, this, [this](QListWidgetItem* item) {
    try {
      setPath(item->data(kPathRole).toString());
    } catch (const jet::Error& e) {
      if (e.number() != kDriveNotReady) throw;
      showDriveNotReady();
    }
  });
}

void FolderList::setPath(const QString& folder) {
  const QString canonical = readableFolder(folder);
  const bool changed = canonical != path_;
  path_ = canonical;
  fill();
  if (changed) Q_EMIT Change();
}

void FolderList::Refresh() {
  try {
    setPath(path_);
  } catch (const jet::Error&) {
    // The folder has gone: the list keeps what it showed until the user picks another.
  }
}

void FolderList::fill() {
  clear();
  if (path_.isEmpty()) return;
  std::vector<Drive> drives = services().drives();
  int d = driveHolding(drives, path_);
  if (d < 0) {
    if (const std::optional<Drive> share = shareHolding(path_)) {
      drives.push_back(*share);
      d = driveHolding(drives, path_);
    }
  }
  QString root = QStringLiteral("/");
  QString rootText = root;
  if (d >= 0) {
    root = QFileInfo(drives[static_cast<size_t>(d)].root).canonicalFilePath();
    rootText = drives[static_cast<size_t>(d)].name;
    if (hasDriveLetter(rootText) && rootText.size() == 2) rootText += u'\\';
  }
  QStyle* st = style();
  const QIcon open = st->standardIcon(QStyle::SP_DirOpenIcon);
  const QIcon closed = st->standardIcon(QStyle::SP_DirClosedIcon);

  // The folder's parents from the drive's root down, then the folder, then its subfolders.
  QStringList parts = QDir(root).relativeFilePath(path_).split(u'/', Qt::SkipEmptyParts);
  parts.removeAll(QStringLiteral("."));
  QString at = root;
  auto add = [&](const QString& text, const QString& path, int depth, const QIcon& icon) {
    auto* item = new QListWidgetItem(icon, QString(depth * 2, u' ') + text, this);
    item->setData(kPathRole, path);
    return item;
  };
  QListWidgetItem* current = add(rootText, root, 0, open);
  int depth = 0;
  for (const QString& part : parts) {
    at = QDir(at).filePath(part);
    current = add(part, at, ++depth, open);
  }
  QStringList subfolders = QDir(path_).entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::NoSort);
  sortFileNames(subfolders);
  for (const QString& sub : subfolders) add(sub, QDir(path_).filePath(sub), depth + 1, closed);
  setCurrentItem(current);
}

// ---------------------------------------------------------------------------------------------

FileList::FileList(QWidget* parent) : QListWidget(parent) {
  setAccessibleName(QStringLiteral("Fichiers"));
  // Like a folder list, it starts on the work folder.
  try {
    setPath(workFolder());
  } catch (const jet::Error&) {
    path_.clear();
  }
  connect(this, &QListWidget::itemSelectionChanged, this, [this] {
    if (!filling_ && !selectedItems().isEmpty()) Q_EMIT Click();
  });
}

void FileList::setPath(const QString& folder) {
  const QStringList names = listFiles(folder, pattern_);
  path_ = readableFolder(folder);
  filling_ = true;
  fillList(this, names);
  setCurrentRow(-1);
  filling_ = false;
}

void FileList::setPattern(const QString& pattern) {
  pattern_ = pattern;
  if (!path_.isEmpty()) Refresh();
}

void FileList::Refresh() {
  try {
    const QString chosen = FileName();
    setPath(path_);
    if (!chosen.isEmpty()) setFileName(chosen);
  } catch (const jet::Error&) {
    // The folder is gone: the list shows nothing rather than names that no longer exist.
    filling_ = true;
    clear();
    filling_ = false;
  }
}

QString FileList::FileName() const {
  const QList<QListWidgetItem*> picked = selectedItems();
  return picked.isEmpty() ? QString() : picked.front()->text();
}

void FileList::setFileName(const QString& name) {
  const QList<QListWidgetItem*> found = findItems(name, Qt::MatchExactly);
  if (found.isEmpty()) return;
  filling_ = true;
  setCurrentItem(found.front());
  filling_ = false;
}

QString FileList::List(int i) const {
  const QListWidgetItem* it = item(i);
  return it ? it->text() : QString();
}

QString FileList::filePath() const {
  const QString name = FileName();
  return name.isEmpty() ? QString() : QDir(path_).filePath(name);
}

// ---------------------------------------------------------------------------------------------

void handleDriveNotReady(DriveList& drive, const FolderList& folder) {
  showDriveNotReady();
  drive.showDriveOf(folder.Path());
}

bool listFolderFiles(DriveList& drive, FolderList& folder, FileList& files) {
  try {
    files.setPath(folder.Path());
    return true;
  } catch (const jet::Error& e) {
    if (e.number() != kDriveNotReady) throw;
    handleDriveNotReady(drive, folder);
    return false;
  }
}

void pairDriveAndFolder(DriveList* drive, FolderList* folder) {
  QObject::connect(drive, &DriveList::Change, folder, [drive, folder] {
    try {
      // Already on that drive: the folder list stays where it is, as Windows keeps a current
      // folder per drive.
      const QString current = folder->Path();
      folder->setPath(drive->holds(current) ? current : drive->root());
    } catch (const jet::Error& e) {
      if (e.number() != kDriveNotReady) throw;
      handleDriveNotReady(*drive, *folder);
    }
  });
}

}  // namespace platform
