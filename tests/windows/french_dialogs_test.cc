// The standard dialogs read in French, as on a French system: Qt's own texts are translated.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAbstractFileIconProvider>
#include <QDialogButtonBox>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QHeaderView>
#include <QLabel>
#include <QLocale>
#include <QMessageBox>
#include <QTest>
#include <QTreeView>

#include "platform/french_file_dialog.h"
#include "support/test_paths.h"

namespace {

// Removes every '&', the Alt-letter marker, so the texts compare the same whatever letter the
// translation underlines.
QString withoutMnemonic(QString text) { return text.remove(u'&'); }

TEST(FrenchDialogs, FileDialogAndQuestionReadInFrench) {
  QFileDialog open(nullptr, QString(), QString(), QStringLiteral("Bases Access (*.mdb)"));
  // Qt's own widget dialog is forced, because a native dialog has no child widgets to inspect and
  // takes its texts from the system rather than from Qt's translations.
  open.setOption(QFileDialog::DontUseNativeDialog);
  open.setAcceptMode(QFileDialog::AcceptOpen);
  open.show();
  QStringList buttons;
  // The comparison ignores order, since the position of the accept and cancel buttons in the
  // button box depends on the platform's layout.
  for (const QAbstractButton* b : open.findChild<QDialogButtonBox*>()->buttons()) buttons << withoutMnemonic(b->text());
  EXPECT_THAT(buttons, ::testing::UnorderedElementsAre(QStringLiteral("Ouvrir"), QStringLiteral("Annuler")));
  // fileNameLabel is the object name Qt gives the label in front of the file name box.
  const QLabel* name = open.findChild<QLabel*>(QStringLiteral("fileNameLabel"));
  ASSERT_NE(name, nullptr);
  EXPECT_EQ(withoutMnemonic(name->text()), QStringLiteral("Nom de fichier :"));

  // This box is never shown: its standard buttons already carry their translated texts once it is
  // built with the Yes and No flags.
  QMessageBox question(QMessageBox::Question, QStringLiteral("Quillon"), QStringLiteral("?"),
                       QMessageBox::Yes | QMessageBox::No);
  EXPECT_EQ(withoutMnemonic(question.button(QMessageBox::Yes)->text()), QStringLiteral("Oui"));
  EXPECT_EQ(withoutMnemonic(question.button(QMessageBox::No)->text()), QStringLiteral("Non"));
}

// Whatever the system's locale (C or English on a test machine): dates, numbers and file types
// are French, and the file dialog's details read French in columns wide enough for them.
TEST(FrenchDialogs, DetailsReadFrenchWhateverTheSystemLocale) {
  // This reads the process's default locale, which must be French even when the system's locale is
  // not.
  EXPECT_EQ(QLocale().language(), QLocale::French);
  // The short format must put the day before the month, with two-digit day and month and a
  // four-digit year.
  EXPECT_EQ(QLocale().toString(QDate(2026, 9, 1), QLocale::ShortFormat), QStringLiteral("01/09/2026"));

  testsupport::TempDir tmp;
  const QString folder = QString::fromStdString(tmp.path().string());
  // The temporary QFile is closed when it is destroyed, which leaves an empty file to find in the
  // listing.
  QFile(folder + QStringLiteral("/liste.txt")).open(QIODevice::WriteOnly);
  QAbstractFileIconProvider types;
  EXPECT_EQ(types.type(QFileInfo(folder)), QStringLiteral("Dossier"));

  QFileDialog dialog(nullptr, QString(), folder);
  dialog.setOption(QFileDialog::DontUseNativeDialog);
  dialog.setViewMode(QFileDialog::Detail);
  // frenchDetails adjusts the detail view whose dates, header text and column widths are checked
  // below.
  platform::frenchDetails(dialog);
  dialog.show();
  auto* tree = dialog.findChild<QTreeView*>(QStringLiteral("treeView"));
  ASSERT_NE(tree, nullptr);
  QAbstractItemModel* model = tree->model();
  QModelIndex file;
  // The model fills in its rows in the background, so the root's rows are polled until liste.txt
  // appears or qWaitFor's default timeout runs out.
  ASSERT_TRUE(QTest::qWaitFor([&] {
    const QModelIndex root = tree->rootIndex();
    for (int r = 0; r < model->rowCount(root); ++r)
      if (model->index(r, 0, root).data().toString() == QStringLiteral("liste.txt")) file = model->index(r, 0, root);
    return file.isValid();
  }));
  const QDateTime modified = QFileInfo(folder + QStringLiteral("/liste.txt")).lastModified();
  // Column 3 holds the modification time, which must read as the French short form of the file's
  // own time.
  EXPECT_EQ(file.siblingAtColumn(3).data().toString(), QLocale(QLocale::French).toString(modified, QLocale::ShortFormat));
  EXPECT_EQ(model->headerData(3, Qt::Horizontal).toString(), QStringLiteral("Dernière modification"));
  const QHeaderView* header = tree->header();
  // Columns 1 to 3 must each be at least as wide as their content hint, so no French text is cut
  // off; column 0, the name, is not checked.
  for (int c = 1; c < 4; ++c) EXPECT_GE(header->sectionSize(c), header->sectionSizeHint(c)) << c;
}

}  // namespace
