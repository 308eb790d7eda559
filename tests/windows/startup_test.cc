// The splash, the main window's frame and menus, the window life cycle and "Quitter".
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QTest>
#include <QTimer>

#include "app/accueil.h"
#include "app/extrac.h"
#include "app/infos.h"
#include "app/shared_state.h"
#include "app/window_registry.h"
#include "platform/program_folder.h"
#include "platform/keyboard.h"
#include "support/scripted_services.h"

namespace {

// A window that counts its load handler runs.
class Counted : public app::Window {
 public:
  // The counters are static, so they carry over from one test to the next; a test that reads them
  // resets all three first. built counts constructions, loads counts onLoad runs and destroyed
  // counts deletions.
  explicit Counted(QWidget* parent = nullptr) : app::Window(parent) { ++built; }
  ~Counted() override { ++destroyed; }
  void onLoad() override { ++loads; }
  static inline int built = 0;
  static inline int loads = 0;
  static inline int destroyed = 0;
};

class StartupTest : public ::testing::Test {
 protected:
  // Runs before every test, so each test starts from whatever state app::resetShared() leaves.
  void SetUp() override {
    app::resetShared();
    // No base where the Orvaline preset looks: the main window opens on its menus only.
    qputenv("WINEPREFIX", "/nonexistent-prefix");
  }
  // The end handler is cleared before unloadAll, so unloading cannot run a handler a test
  // installed that captures one of its locals, such as the counter in the Quitter test.
  // DeferredDelete events are then flushed, because unloaded windows are deleted later rather than
  // at once.
  void TearDown() override {
    app::windows().setEndHandler({});
    app::windows().unloadAll();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
  // Tests read the messages and opened files these services record, through ui_.messages and
  // ui_.opened.
  testsupport::ScriptedServices ui_;
};

TEST_F(StartupTest, WindowIsBuiltAndLoadedOnceUntilUnloaded) {
  // The counters are reset here because their static values outlive earlier tests.
  Counted::built = Counted::loads = Counted::destroyed = 0;
  app::WindowRegistry& windows = app::windows();
  // get only looks a window up; it never builds one.
  EXPECT_EQ(windows.get<Counted>(), nullptr);
  Counted& first = windows.show<Counted>();
  EXPECT_TRUE(first.isVisible());
  windows.hide<Counted>();
  EXPECT_FALSE(first.isVisible());
  EXPECT_EQ(&windows.show<Counted>(), &first);  // hidden then shown: the same instance
  // loads is still 1, so reshowing a hidden instance does not run onLoad again.
  EXPECT_EQ(Counted::loads, 1);

  windows.unload<Counted>();
  EXPECT_EQ(windows.get<Counted>(), nullptr);
  // unload deletes the window later, so destroyed reaches 1 only after posted DeferredDelete
  // events are processed.
  QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_EQ(Counted::destroyed, 1);
  windows.show<Counted>();
  // Showing after an unload builds a fresh instance and loads it again, so built and loads both
  // reach 2.
  EXPECT_EQ(Counted::built, 2);
  EXPECT_EQ(Counted::loads, 2);

  // Closed by its close box: unloaded.
  windows.get<Counted>()->close();
  // Deferred deletes are flushed before checking that the closed window is gone from the registry.
  QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_EQ(windows.get<Counted>(), nullptr);
}

// At show, the splash has its title and an active 3000 ms Timer1, and the main window does not
// exist yet.
TEST_F(StartupTest, SplashGivesWayToTheMainWindowAfterItsTimer) {
  app::Accueil& splash = app::windows().show<app::Accueil>();
  EXPECT_EQ(splash.windowTitle(), QStringLiteral("Quillon  Accueil"));
  QTimer* timer = splash.findChild<QTimer*>(QStringLiteral("Timer1"));
  ASSERT_NE(timer, nullptr);
  EXPECT_EQ(timer->interval(), 3000);
  EXPECT_TRUE(timer->isActive());
  EXPECT_EQ(app::windows().get<app::extrac>(), nullptr);

  timer->setInterval(5);  // the tick, without waiting three seconds
  // qWaitFor processes events until the splash hides or 2000 ms pass; a timeout fails the test.
  ASSERT_TRUE(QTest::qWaitFor([&] { return !splash.isVisible(); }, 2000));
  // The timer is inactive after its tick, so it fires only once here.
  EXPECT_FALSE(timer->isActive());
  ASSERT_NE(app::windows().get<app::extrac>(), nullptr);
  EXPECT_TRUE(app::windows().get<app::extrac>()->isVisible());
  // The splash stays loaded though hidden.
  EXPECT_EQ(app::windows().get<app::Accueil>(), &splash);
}

TEST_F(StartupTest, ClickOnTheSplashShowsTheMainWindowAtOnceAndTheLaterTickChangesNothing) {
  app::Accueil& splash = app::windows().show<app::Accueil>();
  QTest::mouseClick(&splash, Qt::LeftButton);
  EXPECT_FALSE(splash.isVisible());
  app::extrac* main = app::windows().get<app::extrac>();
  ASSERT_NE(main, nullptr);
  EXPECT_TRUE(main->isVisible());
  QTimer* timer = splash.findChild<QTimer*>(QStringLiteral("Timer1"));
  EXPECT_TRUE(timer->isActive());  // the click does not stop the timer
  // Snapshot of the recorded messages, compared again after the tick.
  const size_t messagesBefore = ui_.messages.size();
  timer->setInterval(5);
  // The wait is on the timer rather than the splash, because the click has already hidden the
  // splash.
  ASSERT_TRUE(QTest::qWaitFor([&] { return !timer->isActive(); }, 2000));
  EXPECT_EQ(app::windows().get<app::extrac>(), main);
  EXPECT_EQ(ui_.messages.size(), messagesBefore);  // no second load
  const QStringList texts = {QStringLiteral("Quillon"),
                             QStringLiteral("Extraire des données d'une base et créer des listes exportables"),
                             QStringLiteral("Paramétrage initial sur les bases de données des logiciels  \" Orvaline \" "
                                            "et \" Lisebel \""),
                             QStringLiteral("Version 3.2   Novembre  2006")};
  QStringList shown;
  // findChildren returns the labels in child order, and the QStringList comparison is
  // order-sensitive.
  for (const QLabel* label : splash.findChildren<QLabel*>()) shown << label->text();
  EXPECT_EQ(shown, texts);
}

// The user clicks the splash, then leaves the main window for one that unloads it, all
// within the three seconds: the late tick brings no main window back over that window.
TEST_F(StartupTest, LateTickAfterTheUserLeftTheMainWindowShowsNothing) {
  app::Accueil& splash = app::windows().show<app::Accueil>();
  QTest::mouseClick(&splash, Qt::LeftButton);
  ASSERT_NE(app::windows().get<app::extrac>(), nullptr);
  // This action unloads the main window, as the assertion after the deferred-delete flush checks.
  app::windows().get<app::extrac>()->findChild<QAction*>(QStringLiteral("mnuautrebase"))->trigger();
  QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  ASSERT_EQ(app::windows().get<app::extrac>(), nullptr);
  const size_t messagesBefore = ui_.messages.size();
  QTimer* timer = splash.findChild<QTimer*>(QStringLiteral("Timer1"));
  timer->setInterval(5);
  // After the late tick, no main window is built, the splash stays hidden and no message is added.
  ASSERT_TRUE(QTest::qWaitFor([&] { return !timer->isActive(); }, 2000));
  EXPECT_EQ(app::windows().get<app::extrac>(), nullptr);
  EXPECT_FALSE(splash.isVisible());
  EXPECT_EQ(ui_.messages.size(), messagesBefore);
}

// One expected action: its QAction object name, its caption as platform::shownCaption gives it,
// and whether it is enabled.
struct MenuItem {
  const char* name;
  const char* caption;
  bool enabled;
};

TEST_F(StartupTest, MainWindowHasEveryMenuItemWithItsCaption) {
  app::extrac& main = app::windows().show<app::extrac>();
  EXPECT_EQ(main.windowTitle(), QStringLiteral("Quillon"));
  // The main window has no close box: its flags lack Qt::WindowCloseButtonHint.
  EXPECT_FALSE(main.windowFlags() & Qt::WindowCloseButtonHint);
  const MenuItem items[] = {
      {"mnufichier", "Afficher/créer  une liste", true},
      {"mnuorvaline", "liste depuis \"Orvaline\"", true},
      {"mnulisebel", "Liste depuis Lisebel", true},
      {"mnuautrebase", "Autre base au format .mdb ( Access)", true},
      {"mnufichiers", "Liste des fichiers d'un dossier", true},
      {"mnutexte", "liste depuis un  fichier texte", true},
      {"mnuimportbe1d", "importer depuis Base élève 1er degré", true},
      {"mnuexport", "Exporter vers des logiciels", true},
      {"mnumille", "Liste vers 1000 Mots", true},
      {"mnujpj", "Liste vers JPJ", true},
      {"mnurecopier", "Recopier une base access vers Orvaline", true},
      {"mnubaseleve", "Liste vers Base Elève Orvaline", true},
      {"mnubasestandard", "Liste vers Base élèves base stantard", true},
      {"mnurecuplisebel", "Transférer  des fiches lisebel", true},
      {"mnuorvalineV2", "mettre à jour Orvaline V2", true},
      {"mnudossiers", "Créer des dossiers ou des fichiers", true},
      {"mnunouvdoss", "Créer des nouveaux dossiers ou des fichiers", true},
      {"mnudupli", "Dupliquer un fichier existant", true},
      {"mnuinfos", "Infos", true},
      {"mnuquitter", "Quitter", true},
  };
  for (const MenuItem& item : items) {
    // Each failure inside the loop is tagged with the action's name.
    SCOPED_TRACE(item.name);
    QAction* action = main.findChild<QAction*>(QString::fromUtf8(item.name));
    // ASSERT stops the test at the first missing action, before text() could be called through a
    // null pointer.
    ASSERT_NE(action, nullptr);
    EXPECT_EQ(platform::shownCaption(action->text()), QString::fromUtf8(item.caption));
    EXPECT_EQ(action->isEnabled(), item.enabled);
  }
  // Top-level order, left to right.
  QStringList top;
  // The object names of the top-level entries of main.menus() are collected in their order.
  for (QAction* action : main.menus().actions()) top << action->objectName();
  EXPECT_EQ(top, (QStringList{"mnufichier", "mnuimportbe1d", "mnuexport", "mnudossiers", "mnuinfos", "mnuquitter"}));
}

TEST_F(StartupTest, OrvalineV2IsInactiveAndInfosComesForwardOnce) {
  app::extrac& main = app::windows().show<app::extrac>();
  // Earlier messages are cleared, so only those from the next trigger are counted.
  ui_.messages.clear();
  main.findChild<QAction*>(QStringLiteral("mnuorvalineV2"))->trigger();
  ASSERT_EQ(ui_.messages.size(), 1u);
  EXPECT_EQ(ui_.messages[0].text, QStringLiteral("Fonction inactive"));
  EXPECT_EQ(ui_.messages[0].buttons, platform::Buttons::Ok);

  main.findChild<QAction*>(QStringLiteral("mnuinfos"))->trigger();
  app::infos* window = app::windows().get<app::infos>();
  ASSERT_NE(window, nullptr);
  EXPECT_EQ(window->windowTitle(), QStringLiteral("infos"));
  EXPECT_EQ(window->findChild<QLabel*>(QStringLiteral("Label3"))->text(),
            QStringLiteral("La capacité du programme est fixée à 5000 fiches ,pour une utilisation sur un fichier  "
                           "plus important, contactez l'auteur qui vous adressera une version adaptée à vos besoins."));
  // The foot names the program's own manual, a file that is there, and no other address; its
  // link opens the manual.
  auto* foot = window->findChild<QLabel*>(QStringLiteral("Label4"));
  const QString contact = foot->text();
  EXPECT_TRUE(contact.startsWith(QStringLiteral("Documentation : "))) << contact.toStdString();
  // The path is looked for in native separators and HTML-escaped, the form it takes in the label's
  // text.
  EXPECT_TRUE(contact.contains(QDir::toNativeSeparators(platform::manualFile()).toHtmlEscaped()))
      << contact.toStdString();
  EXPECT_TRUE(QFileInfo(platform::manualFile()).isFile()) << platform::manualFile().toStdString();
  EXPECT_FALSE(contact.contains(u'@') || contact.contains(QStringLiteral("http"))) << contact.toStdString();
  // Emitting linkActivated stands for a click on the link; the scripted services record the path
  // they are asked to open.
  Q_EMIT foot->linkActivated(QStringLiteral("manuel"));
  EXPECT_EQ(ui_.opened, std::vector<QString>{platform::manualFile()});
  main.findChild<QAction*>(QStringLiteral("mnuinfos"))->trigger();
  // A second trigger brings the existing infos window forward instead of building another.
  EXPECT_EQ(app::windows().get<app::infos>(), window);
  EXPECT_TRUE(main.isVisible());
}

TEST_F(StartupTest, ClosingTheLastWindowOnScreenBringsTheMainWindowBack) {
  app::returnToMainWindowWhenAlone();
  Counted::built = Counted::loads = Counted::destroyed = 0;
  app::windows().show<app::extrac>();
  app::windows().unload<app::extrac>();
  app::windows().show<Counted>().close();  // its close box
  const bool back = QTest::qWaitFor([] { return app::windows().get<app::extrac>() != nullptr; }, 2000);
  // The setting is switched off before the ASSERT, because a failed ASSERT returns at once and
  // would otherwise leave it on for later tests.
  app::returnToMainWindowWhenAlone(false);
  ASSERT_TRUE(back);
  EXPECT_TRUE(app::windows().get<app::extrac>()->isVisible());
}

TEST_F(StartupTest, QuitterEndsAtOnceWhateverIsOpen) {
  int ends = 0;
  app::windows().setEndHandler([&ends] { ++ends; });
  app::windows().show<app::Accueil>();
  app::extrac& main = app::windows().show<app::extrac>();
  app::windows().show<app::infos>();
  // Messages are cleared so that only any shown by Quitter would count.
  ui_.messages.clear();
  main.findChild<QAction*>(QStringLiteral("mnuquitter"))->trigger();
  EXPECT_EQ(ends, 1);
  EXPECT_EQ(app::windows().get<app::extrac>(), nullptr);
  EXPECT_EQ(app::windows().get<app::infos>(), nullptr);
  EXPECT_EQ(app::windows().get<app::Accueil>(), nullptr);
  EXPECT_TRUE(ui_.messages.empty());  // nothing asked
}

}  // namespace
