// Screenshots of the two list windows after a load, with the base choice shown, for checking by
// eye that every caption is readable and nothing is clipped. Not part of the normal run:
//   QUILLON_SCREENS=/tmp/shots QT_QPA_PLATFORM=xcb xvfb-run -a -s "-screen 0 1280x1024x24"
//     build/bin/test_sources --gtest_also_run_disabled_tests --gtest_filter='SourcesScreens.*'
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include "app/shared_state.h"
#include "app/window_registry.h"
#include "platform/drive_lists.h"
#include "sources/base_choice.h"
#include "sources/fichier_texte.h"
#include "sources/liste_fichiers.h"
#include "sources/sources_support.h"
#include "support/scripted_services.h"
#include "support/test_paths.h"

namespace {

using namespace sourcestest;

void shoot(QWidget& window, const QString& file) {
  window.show();
  window.raise();
  for (int i = 0; i < 10; ++i) {
    QApplication::processEvents();
    QTest::qWait(50);
  }
  const std::string command = "import -window " + std::to_string(window.winId()) + " " +
                              testsupport::shellQuote(file.toStdString());
  testsupport::CommandResult r = testsupport::run(command);
  EXPECT_EQ(r.status, 0) << r.err;
}

TEST(SourcesScreens, DISABLED_TextListAndFolderListWithTheBaseChoice) {
  const QString out = qEnvironmentVariable("QUILLON_SCREENS");
  if (out.isEmpty() || QGuiApplication::platformName() != QStringLiteral("xcb") ||
      !testsupport::haveCommand("import"))
    GTEST_SKIP() << "needs QUILLON_SCREENS, an X display and ImageMagick";
  QDir().mkpath(out);
  testsupport::TempDir tmp;
  app::resetShared();
  testsupport::ScriptedServices ui;
  const fs::path c = tmp.path() / "drive_c";
  ui.driveList = {{"c:", q(c)}, {"d:", q(tmp.path() / "drive_d")}};
  const fs::path lists = c / "École" / "listes";
  writeFile(lists / "CM1.txt",
            "Dupont;Jean;CM1;12/03/2015\r\nMartin;Léa;CM1;02/11/2015\r\nBérard;Chloé;CM1;23/07/2015\r\n"
            "Nguyen;Éloïse;CM1;30/01/2015\r\nLefèvre;François;CM1;14/09/2015\r\n");
  writeFile(lists / "CE2.csv", "x");
  writeFile(lists / "CM1.mdb", "x");
  writeFile(c / "École" / "photos" / "anne.jpg", "x");
  writeFile(c / "École" / "photos" / "Bruno.jpg", "x");
  writeFile(c / "École" / "photos" / "zoé.jpg", "x");

  auto& text = app::windows().show<sources::Fichier_texte>();
  text.Dir1->setPath(q(lists));
  text.File1->setFileName("CM1.txt");
  Q_EMIT text.File1->Click();  // as the user's click: the path box shows c:\École\listes\CM1.txt
  text.Option1->setChecked(true);
  text.chargement->click();
  text.completer->click();
  text.Frame4->Dir2->setPath(q(lists));
  text.Frame4->File2->setFileName("CM1.mdb");
  Q_EMIT text.Frame4->File2->Click();
  shoot(text, QDir(out).filePath(QStringLiteral("fichier_texte.png")));

  auto& files = app::windows().show<sources::liste_fichiers>();
  files.Dir1->setPath(q(c / "École" / "photos"));
  files.Dir3->setPath(q(c / "École"));
  files.Text1->setText(QStringLiteral("photos de la classe de CM1.mdb"));
  files.creer->click();  // the path box shows the new base
  files.completer->click();
  files.Frame4->Dir2->setPath(q(lists));
  shoot(files, QDir(out).filePath(QStringLiteral("liste_fichiers.png")));
  app::windows().unloadAll();
}

}  // namespace
