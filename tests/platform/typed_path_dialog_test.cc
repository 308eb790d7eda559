// The file dialog's name box takes a path as a Windows school writes it, a share's included.
#include "platform/typed_path_dialog.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <filesystem>

#include "support/test_paths.h"

namespace fs = std::filesystem;

namespace {

QString q(const fs::path& p) { return QString::fromStdString(p.string()); }

TEST(TypedPathDialog, TakesADriveOrShareInItsNameBox) {
  if (!QApplication::instance()) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    static int argc = 1;
    static char name[] = "test_platform";
    static char* argv[] = {name, nullptr};
    static QApplication app(argc, argv);
  }
  testsupport::TempDir tmp;
  const fs::path prefix = tmp.path() / "prefixe";
  const fs::path share = tmp.path() / "serveur";
  fs::create_directories(share / "ORVALINE");
  QFile(q(share / "ORVALINE" / "ORVALINE.MDB")).open(QIODevice::WriteOnly);
  fs::create_directories(prefix / "dosdevices" / "unc" / "ecole");
  fs::create_directories(prefix / "drive_c");
  fs::create_directory_symlink("../drive_c", prefix / "dosdevices" / "c:");
  fs::create_directory_symlink(share, prefix / "dosdevices" / "unc" / "ecole" / "partage");
  const QByteArray previous = qgetenv("WINEPREFIX");
  qputenv("WINEPREFIX", QByteArray::fromStdString(prefix.string()));

  platform::TypedPathDialog open(nullptr, QString(), q(tmp.path()));
  open.setOption(QFileDialog::DontUseNativeDialog);
  open.setFileMode(QFileDialog::ExistingFile);
  QLineEdit* box = open.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
  ASSERT_NE(box, nullptr);
  // A folder typed is opened, as the dialog does with a local one. (The dialog warns, in a box
  // of its own, of a name that leads nowhere: each name is checked before it accepts.)
  box->setText(QStringLiteral("\\\\ECOLE\\partage\\orvaline"));
  open.useLocalPath();
  ASSERT_TRUE(QFileInfo(box->text()).isDir()) << box->text().toStdString();
  open.accept();
  EXPECT_EQ(open.result(), QDialog::Rejected);
  EXPECT_EQ(QFileInfo(open.directory().absolutePath()).canonicalFilePath(), QFileInfo(q(share / "ORVALINE")).canonicalFilePath());
  // A file typed is the choice.
  box->setText(QStringLiteral("\\\\ecole\\partage\\ORVALINE\\orvaline.mdb"));
  open.useLocalPath();
  ASSERT_TRUE(QFileInfo(box->text()).isFile()) << box->text().toStdString();
  open.accept();
  EXPECT_EQ(open.result(), QDialog::Accepted);
  ASSERT_EQ(open.selectedFiles().size(), 1);
  EXPECT_EQ(QFileInfo(open.selectedFiles().front()).canonicalFilePath(),
            QFileInfo(q(share / "ORVALINE" / "ORVALINE.MDB")).canonicalFilePath());

  // Saving on a drive letter: the file need not exist, its folder does.
  platform::TypedPathDialog save(nullptr, QString(), q(tmp.path()));
  save.setOption(QFileDialog::DontUseNativeDialog);
  save.setAcceptMode(QFileDialog::AcceptSave);
  save.setOption(QFileDialog::DontConfirmOverwrite);
  QLineEdit* saveBox = save.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
  saveBox->setText(QStringLiteral("C:\\liste.csv"));
  save.useLocalPath();
  ASSERT_TRUE(QFileInfo(QFileInfo(saveBox->text()).path()).isDir()) << saveBox->text().toStdString();
  save.accept();
  EXPECT_EQ(save.result(), QDialog::Accepted);
  ASSERT_EQ(save.selectedFiles().size(), 1);
  EXPECT_EQ(save.selectedFiles().front(), q(prefix / "dosdevices" / "c:" / "liste.csv"));
  qputenv("WINEPREFIX", previous);
}

}  // namespace
