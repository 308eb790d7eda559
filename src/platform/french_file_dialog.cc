/*
 * Makes a Qt-drawn file dialog show its sizes and dates in the program's default locale, and
 * widens its columns to fit them. A proxy model placed over the dialog's file model rewrites only
 * the display text of the size and date columns. It then measures sample values with the tree
 * view's font and widens each column that is too narrow.
 */
#include "platform/french_file_dialog.h"

#include <QFileDialog>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QIdentityProxyModel>
#include <QLocale>
#include <QTreeView>
#include <algorithm>

namespace platform {

namespace {

// The file model as it is, but for the size and the date, which it writes in the system's
// locale (English under a C locale).
class LocaleDetails : public QIdentityProxyModel {
 public:
  using QIdentityProxyModel::QIdentityProxyModel;

  QVariant data(const QModelIndex& index, int role) const override {
    const auto* files = qobject_cast<const QFileSystemModel*>(sourceModel());
    if (files && role == Qt::DisplayRole) {
      const QModelIndex source = mapToSource(index);
      // Folders keep the source model's own size text, and only files get a locale-formatted size.
      if (index.column() == kSize && !files->isDir(source)) return QLocale().formattedDataSize(files->size(source));
      if (index.column() == kDate) return QLocale().toString(files->lastModified(source), QLocale::ShortFormat);
    }
    return QIdentityProxyModel::data(index, role);
  }

  // These are QFileSystemModel's column numbers: 1 is the size and 3 is the modification date.
  static constexpr int kSize = 1;
  static constexpr int kDate = 3;
};

}  // namespace

void frenchDetails(QFileDialog& dialog) {
  dialog.setProxyModel(new LocaleDetails(&dialog));
  // The column sizing needs the dialog's tree view, found by its object name. Without it, only the
  // proxy is installed.
  auto* tree = dialog.findChild<QTreeView*>(QStringLiteral("treeView"));
  if (!tree) return;
  QHeaderView* header = tree->header();
  const QFontMetrics metrics(tree->font());
  const QLocale french;
  // Widest values are indexed by column: 1 size, 2 type, 3 date. Entry 0 is empty because the loop
  // starts at column 1 and never sizes the name column.
  const QString widest[] = {
      {},
      french.formattedDataSize(999'999'999),
      QStringLiteral("Base de données Access"),
      french.toString(QDateTime(QDate(2000, 12, 28), QTime(22, 22)), QLocale::ShortFormat),
  };
  const int margin = 2 * metrics.horizontalAdvance(u'W');
  for (int c = 1; c < header->count() && c < 4; ++c) {
    // A column only ever grows. It keeps the largest of its current width, its size hint, and the
    // sample's width plus two 'W' widths of margin.
    header->resizeSection(c, std::max({header->sectionSize(c), header->sectionSizeHint(c),
                                       metrics.horizontalAdvance(widest[c]) + margin}));
  }
}

}  // namespace platform
