// The four per-pupil windows driven through their controls: the pupil picker they share, and
// what each one makes, asks and tells.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QAction>
#include <QApplication>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QTest>
#include <filesystem>
#include <functional>
#include <QFileInfo>
#include <unistd.h>

#include "app/shared_state.h"
#include "app/window_registry.h"
#include "editor/list_editor.h"
#include "platform/drive_lists.h"
#include "platform/keyboard.h"
#include "jet/file/durable_file.h"
#include "platform/safe_write.h"
#include "pupils/MILLEMOTS.h"
#include "pupils/group_files.h"
#include "pupils/fichier_dossier.h"
#include "pupils/fichier_dupli.h"
#include "pupils/file_tree.h"
#include "pupils/jpj_liste.h"
#include "support/scripted_services.h"
#include "support/test_paths.h"

namespace {

namespace fs = std::filesystem;
using testsupport::FileTree;
using testsupport::fileTree;
using testsupport::qpath;
using testsupport::writeFile;

// Each document the windows create is expected to hold exactly this CR LF pair, so comparing a
// FileTree entry with kDoc checks both that the file exists and that nothing else was written into
// it.
const std::string kDoc = "\r\n";
// FileTree values and FolderCase::before use this marker for a directory; the setup loop makes a
// folder for any entry whose value equals it and a file for any other value.
const std::string kDir = "<dir>";
const QString kDone = QStringLiteral("Création réussie");
const QString kExists = QStringLiteral("le dossier existe déjà");
// The doubled and trailing blanks here and in the two texts below are part of what the windows
// must show, because messageTexts() is compared for exact equality.
const QString kGroupMade = QStringLiteral("Le groupe d'élèves  est créé  dans 1000 mots  ");
const QString kClassMade = QStringLiteral("Le dossier  est créé il contient les fichiers des élèves");
const QString kClassExists = QStringLiteral(" Il existe déjà un dossier à ce nom . ");
// Used both as a nom and as a text-file line; where such a name is reported, the messages show
// only its first 60 characters followed by an ellipsis.
const QString kLong = QString(300, QLatin1Char('x'));  // longer than a file name may be

// Each test starts from a freshly reset shared state holding three chosen pupils; ui_ records
// every message and file dialog the windows raise and hands them the answers queued in fileAnswers
// and messageAnswers.
class PupilWindowsTest : public ::testing::Test {
 protected:
  // ListEdgeCasesFromTheMainWindow calls this again between its cases to restore the three pupils,
  // so it has to stay repeatable: reset first, then refill.
  void SetUp() override {
    app::resetShared();
    // Nom, Prénom chosen; the class (field 2) is the last field read and never in a label.
    setPupils({{"DUPONT", "Jean"}, {"MARTIN", "Léa"}, {"PETIT", "Zoé"}});
  }
  // unloadAll closes the windows; sending the DeferredDelete events then destroys any widget
  // queued with deleteLater, so all of them are gone before the shared state they read is reset.
  void TearDown() override {
    app::windows().unloadAll();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    app::resetShared();
  }

  // The main window's list: rows of (nom, prénom), class "CM2" at lastFieldIndex, chosen too.
  void setPupils(const std::vector<std::pair<QString, QString>>& rows) {
    app::SharedState& s = app::shared();
    // Index 2 is the class column; the windows leave the field at lastFieldIndex out of every
    // label, which the first test checks.
    s.activeBase.lastFieldIndex = 2;
    // -1 marks a field as chosen, 0 as not chosen. The class field is marked chosen too, yet it
    // never shows, so its absence comes from lastFieldIndex and not from the choice.
    s.fieldChosen[0] = s.fieldChosen[1] = s.fieldChosen[2] = -1;
    // rowCount bounds the rows the windows read. A shorter list therefore needs no clearing of
    // dataGrid: cells left from an earlier, longer list lie beyond rowCount and are ignored, as
    // the "no record" case shows.
    s.rowCount = static_cast<app::Count16>(rows.size());
    for (size_t r = 0; r < rows.size(); ++r) {
      s.dataGrid.at(static_cast<int>(r), 0) = rows[r].first;
      s.dataGrid.at(static_cast<int>(r), 1) = rows[r].second;
      s.dataGrid.at(static_cast<int>(r), 2) = QStringLiteral("CM2");
    }
  }

  // findChild searches all descendants by objectName. EXPECT rather than ASSERT records a failure
  // naming the widget, but callers use the result directly, so a missing name ends the test at
  // that point.
  template <class T>
  T* find(QWidget& window, const char* name) {
    T* found = window.findChild<T*>(QString::fromUtf8(name));
    EXPECT_NE(found, nullptr) << name;
    return found;
  }
  // Item texts in row order; besides the pupil picker List1, the tests read List2 and File1
  // through it.
  QStringList entries(QWidget& window, const char* list = "List1") {
    QStringList texts;
    QListWidget* l = find<QListWidget>(window, list);
    for (int i = 0; i < l->count(); ++i) texts << l->item(i)->text();
    return texts;
  }
  // Ticks are read through editor::isTicked, row by row, not from the list's selection.
  QList<bool> ticks(QWidget& window) {
    QList<bool> t;
    QListWidget* l = find<QListWidget>(window, "List1");
    for (int i = 0; i < l->count(); ++i) t << editor::isTicked(l, i);
    return t;
  }
  // Only ever sets ticks and never clears the others, so a test that needs an exact set clicks
  // "aucun" first.
  void tick(QWidget& window, const std::vector<int>& rows) {
    for (int r : rows) editor::setTicked(find<QListWidget>(window, "List1"), r, true);
  }
  // QAbstractButton::click emits the same signals as a user's click, so the window's handlers run;
  // radio buttons are pressed the same way.
  void click(QWidget& window, const char* name) { find<QAbstractButton>(window, name)->click(); }
  // The tests check the window straight after this call, so they rely on the window reacting to
  // the path change during setPath itself (stem refresh, file list, interrupted-group recovery).
  void setFolder(QWidget& window, const char* name, const fs::path& folder) {
    find<platform::FolderList>(window, name)->setPath(qpath(folder));
  }
  // Fills the picker from a text file holding `content`.
  void fillFromFile(QWidget& window, const std::string& content) {
    // Always the same eleves.txt under dir_, overwritten on each call.
    const fs::path file = dir_.path() / "eleves.txt";
    writeFile(file, content);
    // The answer must be queued before the trigger, because the dialog takes it while the action
    // runs; with no answer queued the dialog counts as cancelled.
    ui_.fileAnswers.push_back(qpath(file));
    find<QAction>(window, "mnufichiertexte")->trigger();
  }

  // A temporary folder for each test; DuplicationTest's member initializers build their paths from
  // it, which works because base-class members are constructed first.
  testsupport::TempDir dir_;
  testsupport::ScriptedServices ui_;
};

// ---- the picker, in each window -----------------------------------------------------------

struct PickerCase {
  // One row per window, giving its registry class through `open` and the exact captions its picker
  // must show.
  const char* window;
  std::function<app::Window&()> open;
  const char* title;
  const char* label1;
  const char* label2;
  const char* baseMenu;
  const char* textMenu;
};

// DriveNotReadyPutsEachDriveListBack picks entries by index: 0 is fichier_dossier, 1 fichier_dupli
// (the only one with a second drive list), 2 MILLEMOTS, 3 jpj_liste. Captions are compared
// character for character, trailing blanks and spelling included.
const PickerCase kPickers[] = {
    {"fichier_dossier", [] () -> app::Window& { return app::windows().show<pupils::fichier_dossier>(); },
     "créer des dossiers ou des fichiers", "Liste des élèves", "Cochez les élèves choisis", "Uitliser la base active",
     "ouvrir un fichier texte"},
    {"fichier_dupli", [] () -> app::Window& { return app::windows().show<pupils::fichier_dupli>(); },
     "dupliquer un fichier", "Liste des élèves", "Cochez les élèves choisis", "Utiliser la base active",
     "Ouvrir un fichier texte"},
    {"MILLEMOTS", [] () -> app::Window& { return app::windows().show<pupils::MILLEMOTS>(); },
     "exporter vers 1000 mots", "Liste des élèves ", "Cochez les élèves à inscrire dans 1000 mots",
     "Utiliser la base active", "Ouvrir un fichier texte"},
    {"jpj_liste", [] () -> app::Window& { return app::windows().show<pupils::jpj_liste>(); },
     "exporter vers Jecoutepuisjecris", "Liste des élèves ", "Cochez les élèves à inscrire dans JPJ",
     "Utiliser la base active", "Ouvrir un fichier texte"},
};

// The windows are checked one after another, each closed with unloadAll before the next opens; the
// closing check covers every window: none of these actions may raise a message.
TEST_F(PupilWindowsTest, EachWindowOpensOnTheMainWindowsPupilsWithItsCaptions) {
  for (const PickerCase& c : kPickers) {
    SCOPED_TRACE(c.window);
    app::Window& w = c.open();
    EXPECT_EQ(w.windowTitle(), QString::fromUtf8(c.title));
    EXPECT_EQ(find<QLabel>(w, "Label1")->text(), QString::fromUtf8(c.label1));
    EXPECT_EQ(find<QLabel>(w, "Label2")->text(), QString::fromUtf8(c.label2));
    // Menu and button captions go through platform::shownCaption before comparison, while label
    // texts are compared as they are.
    EXPECT_EQ(platform::shownCaption(find<QAction>(w, "mnubaseactive")->text()), QString::fromUtf8(c.baseMenu));
    EXPECT_EQ(platform::shownCaption(find<QAction>(w, "mnufichiertexte")->text()), QString::fromUtf8(c.textMenu));
    EXPECT_EQ(platform::shownCaption(find<QPushButton>(w, "tous")->text()), QStringLiteral("tous"));
    EXPECT_EQ(platform::shownCaption(find<QPushButton>(w, "aucun")->text()), QStringLiteral("aucun"));
    EXPECT_TRUE(find<QListWidget>(w, "List1")->isVisible());
    // A blank before each chosen value; the class, at lastFieldIndex, is not there.
    EXPECT_EQ(entries(w), QStringList({QStringLiteral(" DUPONT Jean"), QStringLiteral(" MARTIN Léa"),
                                       QStringLiteral(" PETIT Zoé")}));
    EXPECT_EQ(ticks(w), QList<bool>({false, false, false}));
    click(w, "tous");
    EXPECT_EQ(ticks(w), QList<bool>({true, true, true}));
    click(w, "aucun");
    EXPECT_EQ(ticks(w), QList<bool>({false, false, false}));
    // A click on an entry ticks it, a second one unticks it.
    QListWidget* list = find<QListWidget>(w, "List1");
    // The centre of row 1's visual rectangle is in viewport coordinates, which is what a mouse
    // click sent to the viewport needs.
    const QPoint second = list->visualItemRect(list->item(1)).center();
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, second);
    EXPECT_EQ(ticks(w), QList<bool>({false, true, false}));
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, second);
    EXPECT_EQ(ticks(w), QList<bool>({false, false, false}));
    app::windows().unloadAll();
  }
  EXPECT_TRUE(ui_.messages.empty());
}

// Down each column, then across: four columns at least, more when the pupils would not fit in
// four, so that a school of 150 reads without scrolling sideways in a window that fits a
// 1280×800 screen; a list longer than the columns can hold scrolls sideways.
TEST_F(PupilWindowsTest, TheListFillsColumnsDownThenAcross) {
  // 30 and 150 pupils must fit without a horizontal scroll bar; 2000 cannot fit and must scroll
  // sideways.
  const struct {
    int pupils;
    bool sideways;
  } sizes[] = {{30, false}, {150, false}, {2000, true}};
  for (const auto& size : sizes) {
    std::vector<std::pair<QString, QString>> many;
    // Zero-padding keeps every nom four digits wide ("NOM0000" to "NOM1999"), and the long
    // accented prénom tests that a column is wide enough for a full label.
    for (int i = 0; i < size.pupils; ++i)
      many.push_back({QStringLiteral("NOM%1").arg(i, 4, 10, QLatin1Char('0')), QStringLiteral("Marie-Éloïse")});
    setPupils(many);
    for (const PickerCase& c : kPickers) {
      SCOPED_TRACE(std::string(c.window) + " " + std::to_string(size.pupils));
      app::Window& w = c.open();
      // Lets the layout run so that item rectangles, the viewport size and the scroll bar range
      // are final before they are measured.
      QApplication::processEvents();
      EXPECT_LE(w.width(), 1280);
      EXPECT_LE(w.height(), 800);
      QListWidget* list = find<QListWidget>(w, "List1");
      ASSERT_EQ(list->count(), size.pupils);
      // Collects the distinct left edges in item order. A new edge is pushed only when it differs
      // from the last one, so a list that filled across instead of down, or came back to an
      // earlier column, would add repeats and fail the spacing check below.
      std::vector<int> lefts;
      for (int i = 0; i < list->count(); ++i) {
        const int x = list->visualItemRect(list->item(i)).left();
        if (lefts.empty() || x != lefts.back()) lefts.push_back(x);
      }
      const int width = list->gridSize().width();
      // Columns must sit exactly one grid width apart: for instance 5 columns with a grid width of
      // 160 give left edges spanning 4 × 160 = 640 pixels.
      EXPECT_EQ(lefts.back() - lefts.front(), static_cast<int>(lefts.size() - 1) * width);
      // Room for a name and a first name in every column.
      EXPECT_GE(width, 150);
      // Whole columns visible at once, by integer division: a 700-pixel viewport with a 160-pixel
      // grid shows 4.
      const int shown = list->viewport()->width() / width;
      EXPECT_GE(shown, 4);
      if (size.sideways) {
        EXPECT_GT(list->horizontalScrollBar()->maximum(), 0);
      } else {
        EXPECT_EQ(list->horizontalScrollBar()->maximum(), 0);
        // Without sideways scrolling every column must be in view, and the last item must lie
        // entirely inside the viewport.
        EXPECT_LE(static_cast<int>(lefts.size()), shown);
        const QRect last = list->visualItemRect(list->item(list->count() - 1));
        EXPECT_TRUE(list->viewport()->rect().contains(last)) << last.x() << "," << last.y();
      }
      app::windows().unloadAll();
    }
  }
}

TEST_F(PupilWindowsTest, ListEdgeCasesFromTheMainWindow) {
  // Three ways the main window's list can be odd: fill(0) unchooses every field, leaving an empty
  // but tickable label per row; rowCount 0 leaves no row; unchoosing the nom and blanking row 0's
  // prénom leaves that row only its leading blank.
  struct Case {
    const char* what;
    std::function<void(app::SharedState&)> change;
    QStringList entries;
  } cases[] = {
      {"no field chosen", [](app::SharedState& s) { s.fieldChosen.fill(0); }, {"", "", ""}},
      {"no record", [](app::SharedState& s) { s.rowCount = 0; }, {}},
      {"prénom only, an empty nom", [](app::SharedState& s) { s.fieldChosen[0] = 0; s.dataGrid.at(0, 1) = QString(); },
       {" ", " Léa", " Zoé"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Restores the default three pupils before each case's change; TearDown still runs only once,
    // after the last case.
    SetUp();
    c.change(app::shared());
    auto& w = app::windows().show<pupils::fichier_dupli>();
    EXPECT_EQ(entries(w), c.entries);
    click(w, "tous");
    // QList(n, true) builds n true values, so "tous" must tick every entry, and on an empty list
    // nothing.
    EXPECT_EQ(ticks(w), QList<bool>(c.entries.size(), true));
    app::windows().unloadAll();
  }
}

TEST_F(PupilWindowsTest, TextFileReplacesTheListOneItemPerPupil) {
  auto& w = app::windows().show<pupils::MILLEMOTS>();
  tick(w, {0});
  // Three lines give four entries: the comma splits the second line in two, while the quotes keep
  // the comma of the third line inside one entry.
  fillFromFile(w, "Durand Paul\r\nLeroy, Anne\r\n\"Roux, Eva\"\r\n");
  // A comma ends an item, quotes keep it; nothing added in front, nothing ticked.
  EXPECT_EQ(entries(w), QStringList({QStringLiteral("Durand Paul"), QStringLiteral("Leroy"), QStringLiteral("Anne"),
                                     QStringLiteral("Roux, Eva")}));
  EXPECT_EQ(ticks(w), QList<bool>({false, false, false, false}));
  // Exactly one dialog was raised, an open dialog rather than a save dialog, with no filter and no
  // starting folder.
  ASSERT_EQ(ui_.dialogs.size(), 1u);
  EXPECT_FALSE(ui_.dialogs[0].saving);
  EXPECT_TRUE(ui_.dialogs[0].request.filter.isEmpty());
  EXPECT_TRUE(ui_.dialogs[0].request.initialFolder.isEmpty());

  // A cancelled dialog and an unreadable file leave the list as it was.
  tick(w, {1});
  // No answer is queued, so this dialog is cancelled; the next one gets a file that does not
  // exist. The tick on row 1 surviving both shows the list was not rebuilt.
  find<QAction>(w, "mnufichiertexte")->trigger();
  ui_.fileAnswers.push_back(qpath(dir_.path() / "absent.txt"));
  find<QAction>(w, "mnufichiertexte")->trigger();
  EXPECT_EQ(entries(w).size(), 4);
  EXPECT_EQ(ticks(w), QList<bool>({false, true, false, false}));
  ASSERT_EQ(ui_.messages.size(), 1u);
  EXPECT_THAT(ui_.messages[0].text.toStdString(), testing::HasSubstr("absent.txt"));

  // The base menu brings the main window's list back.
  find<QAction>(w, "mnubaseactive")->trigger();
  // Back on the main window's rows, the labels regain their leading blank and lose the ticks.
  EXPECT_EQ(entries(w), QStringList({QStringLiteral(" DUPONT Jean"), QStringLiteral(" MARTIN Léa"),
                                     QStringLiteral(" PETIT Zoé")}));
}

TEST_F(PupilWindowsTest, ATextFileBeyondTheCapacityKeepsTheFirst5001) {
  auto& w = app::windows().show<pupils::fichier_dupli>();
  std::string lines;
  // 5003 lines against a capacity of 5001: E0 to E5000 are kept, E5001 and E5002 are dropped, and
  // one message says so.
  for (int i = 0; i < 5003; ++i) lines += "E" + std::to_string(i) + "\r\n";
  fillFromFile(w, lines);
  const QStringList listed = entries(w);
  ASSERT_EQ(listed.size(), 5001);
  EXPECT_EQ(listed.back(), QStringLiteral("E5000"));
  EXPECT_EQ(ui_.messageTexts(),
            QStringList{QStringLiteral("La liste ne peut pas dépasser 5001 élèves : les suivants ne sont pas repris.")});
}

TEST_F(PupilWindowsTest, DriveNotReadyPutsEachDriveListBack) {
  fs::create_directories(dir_.path() / "c");
  // Drive "c:" maps to a folder that exists, "x:" to one that does not, so switching to "x:" must
  // fail.
  ui_.driveList = {{"c:", qpath(dir_.path() / "c")}, {"x:", qpath(dir_.path() / "absent")}};
  // fichier_dupli appears twice, once for each of its drive lists.
  const std::pair<std::function<app::Window&()>, const char*> lists[] = {
      {kPickers[0].open, "Drive1"}, {kPickers[1].open, "Drive1"}, {kPickers[1].open, "Drive2"},
      {kPickers[2].open, "Drive1"}, {kPickers[3].open, "Drive1"},
  };
  for (const auto& [open, name] : lists) {
    SCOPED_TRACE(name);
    app::Window& w = open();
    // Drive2 goes with Dir2 in fichier_dupli; every other drive list goes with Dir1.
    setFolder(w, name == std::string("Drive2") ? "Dir2" : "Dir1", dir_.path() / "c");
    auto* drive = find<platform::DriveList>(w, name);
    drive->setDrive(QStringLiteral("c:"));
    // Cleared after the successful switch to "c:", so only the failing switch's message is
    // counted.
    ui_.messages.clear();
    drive->setDrive(QStringLiteral("x:"));
    ASSERT_EQ(ui_.messages.size(), 1u);
    EXPECT_EQ(ui_.messages[0].text, QStringLiteral("Lecteur non prêt. Veuillez réessayer."));
    EXPECT_EQ(ui_.messages[0].title, QStringLiteral("Erreur de lecteur"));
    // The failed drive is not kept: the list goes back to the drive it showed before.
    EXPECT_EQ(drive->Drive(), QStringLiteral("c:"));
    app::windows().unloadAll();
  }
}

// ---- folders and files --------------------------------------------------------------------

TEST_F(PupilWindowsTest, FolderWindowOpensWithNothingChosen) {
  auto& w = app::windows().show<pupils::fichier_dossier>();
  // A fresh window has no mode and no format chosen; the creation cases rely on that when they
  // leave one of them out.
  for (const char* o : {"Option1", "Option2", "Option3", "Option4", "Option5", "Option6", "Option7"})
    EXPECT_FALSE(find<QRadioButton>(w, o)->isChecked()) << o;
  const std::pair<const char*, const char*> captions[] = {
      {"Option1", "Créer un dossier pour chaque élève"},
      {"Option2", "créer un fichier texte pour chaque élève"},
      {"Option3", "créer un fichier dans un dossier pour chaque élève"},
      {"Option4", "format .txt"}, {"Option5", "format word"}, {"Option6", "format OpenOffice"},
      {"Option7", "format Abiword"}, {"cr_dossier", "Créer les dossiers ou les fichiers"}, {"retour", "retour"},
  };
  for (const auto& [name, caption] : captions)
    EXPECT_EQ(platform::shownCaption(find<QAbstractButton>(w, name)->text()), QString::fromUtf8(caption)) << name;
  EXPECT_EQ(find<QLabel>(w, "Label3")->text(), QStringLiteral("Destination"));
  EXPECT_EQ(find<QLabel>(w, "Label4")->text(), QStringLiteral("nom du dossier global"));
  // The default group folder name; the creation cases expect the created folder under this name.
  EXPECT_EQ(find<QLineEdit>(w, "Text1")->text(), QStringLiteral("Groupe N° 1"));
  EXPECT_EQ(find<QGroupBox>(w, "Frame1")->title(), QString());
  EXPECT_EQ(find<QLabel>(w, "titre")->text(),
            QStringLiteral("Créer un dossier ou un fichier pour chaque élève coché dans la liste"));
}

// One run of the folder window: the state of the destination before, the rows ticked, the radio
// buttons pressed, and the expected tree and messages.
struct FolderCase {
  const char* what;
  std::vector<std::pair<std::string, std::string>> before;  // files ("x") or folders ("<dir>") under the destination
  std::vector<int> ticked;
  const char* mode;    // Option1..3 or nullptr
  const char* format;  // Option4..7 or nullptr
  FileTree after;      // under the destination
  QStringList told;
};

// The message for a ticked pupil whose label equals that of a pupil ticked before it; nothing is
// made for the later one.
const QString kSameLabel = QStringLiteral("Création terminée, sauf pour 1 élève, pour qui rien n'a été créé :\n"
                                          "« DUPONT Jean » : un élève coché avant lui porte le même nom");

TEST_F(PupilWindowsTest, FolderWindowMakesTheTickedPupilsItems) {
  // Rows 0 and 2 share one label, and row 3 puts a slash in the nom and a backslash with dots in
  // the prénom.
  setPupils({{"DUPONT", "Jean"}, {"MARTIN", "Léa"}, {"DUPONT", "Jean"}, {"A/B", "..\\C"}});
  const std::string g = "Groupe N° 1";
  // Option2 gives one file per pupil and Option3 a folder holding one, with Option5 giving .doc,
  // Option6 .sxw, Option4 .txt and Option7 .abw. With nothing ticked or no mode only the group
  // folder is made. Anything already there is reported with kExists once per item and left
  // untouched, and the slash and backslash become underscores so row 3 stays inside the group
  // folder.
  const FolderCase cases[] = {
      {"a document per pupil, word", {}, {0}, "Option2", "Option5",
       {{g, kDir}, {g + "/ DUPONT Jean.doc", kDoc}}, {kDone}},
      // Two pupils of one label are a name collision, told as such, not a folder that was there.
      {"a folder per pupil, twice the same label", {}, {0, 1, 2}, "Option1", nullptr,
       {{g, kDir}, {g + "/ DUPONT Jean", kDir}, {g + "/ MARTIN Léa", kDir}}, {kSameLabel}},
      {"a document in a folder, OpenOffice", {}, {1}, "Option3", "Option6",
       {{g, kDir}, {g + "/ MARTIN Léa", kDir}, {g + "/ MARTIN Léa/ MARTIN Léa.sxw", kDoc}}, {kDone}},
      {"txt and Abiword", {}, {1}, "Option2", "Option4", {{g, kDir}, {g + "/ MARTIN Léa.txt", kDoc}}, {kDone}},
      {"nothing ticked", {}, {}, "Option1", nullptr, {{g, kDir}}, {kDone}},
      {"no mode", {}, {0, 1}, nullptr, "Option4", {{g, kDir}}, {kDone}},
      {"the group folder already there", {{g, kDir}, {g + "/autre.txt", "x"}}, {0}, "Option1", nullptr,
       {{g, kDir}, {g + "/autre.txt", "x"}, {g + "/ DUPONT Jean", kDir}}, {kExists, kDone}},
      {"a pupil's folder already there keeps its document",
       {{g, kDir}, {g + "/ DUPONT Jean", kDir}, {g + "/ DUPONT Jean/ DUPONT Jean.doc", "devoir"}}, {0, 1},
       "Option3", "Option5",
       {{g, kDir}, {g + "/ DUPONT Jean", kDir}, {g + "/ DUPONT Jean/ DUPONT Jean.doc", "devoir"},
        {g + "/ MARTIN Léa", kDir}, {g + "/ MARTIN Léa/ MARTIN Léa.doc", kDoc}},
       {kExists, kExists, kDone}},
      {"existing documents are kept and counted",
       {{g, kDir}, {g + "/ DUPONT Jean.abw", "rédaction"}}, {0, 1, 2}, "Option2", "Option7",
       {{g, kDir}, {g + "/ DUPONT Jean.abw", "rédaction"}, {g + "/ MARTIN Léa.abw", kDoc}},
       {kExists, kSameLabel + QStringLiteral("\n1 document existait déjà : il a été gardé tel quel.")}},
      {"a name that would leave the folder stays in it", {}, {3}, "Option1", nullptr,
       {{g, kDir}, {g + "/ A_B .._C", kDir}}, {kDone}},
  };
  for (const FolderCase& c : cases) {
    SCOPED_TRACE(c.what);
    testsupport::TempDir dest;
    // Entries are created in order, so a folder must be listed before the files inside it.
    for (const auto& [name, bytes] : c.before) {
      if (bytes == kDir) fs::create_directories(dest.path() / name);
      else writeFile(dest.path() / name, bytes);
    }
    ui_.messages.clear();
    // A new window for each case, opened only once the destination is prepared.
    auto& w = app::windows().show<pupils::fichier_dossier>();
    setFolder(w, "Dir1", dest.path());
    tick(w, c.ticked);
    // A null mode or format leaves that radio button unchecked, as the window opens.
    if (c.mode) click(w, c.mode);
    if (c.format) click(w, c.format);
    click(w, "cr_dossier");
    // fileTree maps each path relative to the destination to its content, or to kDir for a folder.
    EXPECT_EQ(fileTree(dest.path()), c.after);
    EXPECT_EQ(ui_.messageTexts(), c.told);
    app::windows().unloadAll();
  }
}

TEST_F(PupilWindowsTest, FolderWindowRefusesWhatItCannotMake) {
  // Row 1 has no name at all, and row 2's 300-character nom cannot be a file name.
  setPupils({{"DUPONT", "Jean"}, {"", ""}, {kLong, "x"}, {"PETIT", "Zoé"}});
  // Nom only, so that the empty label of row 1 is one blank.
  app::shared().fieldChosen[1] = 0;
  struct Case {
    const char* what;
    std::vector<int> ticked;
    const char* mode;
    const char* format;
    FileTree after;
    QStringList told;
  } cases[] = {
      {"a mode that writes documents, without a format", {0}, "Option2", nullptr, {},
       {QStringLiteral("Choisissez un format de fichier : rien n'a été créé.")}},
      {"same for a document in a folder", {0}, "Option3", nullptr, {},
       {QStringLiteral("Choisissez un format de fichier : rien n'a été créé.")}},
      {"a pupil without a name", {0, 1}, "Option1", nullptr,
       {{"G", kDir}, {"G/ DUPONT", kDir}},
       {QStringLiteral("Un élève coché n'a pas de nom : rien n'est créé pour lui."), kDone}},
  };
  // Every case here gives a mode, so c.mode is clicked without a null check.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    testsupport::TempDir dest;
    ui_.messages.clear();
    auto& w = app::windows().show<pupils::fichier_dossier>();
    setFolder(w, "Dir1", dest.path());
    find<QLineEdit>(w, "Text1")->setText(QStringLiteral("G"));
    tick(w, c.ticked);
    click(w, c.mode);
    if (c.format) click(w, c.format);
    click(w, "cr_dossier");
    // A missing format stops everything before creation starts: not even the group folder is made,
    // since the expected tree is empty.
    EXPECT_EQ(fileTree(dest.path()), c.after);
    EXPECT_EQ(ui_.messageTexts(), c.told);
    app::windows().unloadAll();
  }

  // Finding 3: an item that cannot be made skips that pupil alone, and the end says who and
  // why instead of "Création réussie". Finding 6: the typed group name "CE1/CE2" is one folder.
  testsupport::TempDir dest;
  ui_.messages.clear();
  auto& w = app::windows().show<pupils::fichier_dossier>();
  setFolder(w, "Dir1", dest.path());
  find<QLineEdit>(w, "Text1")->setText(QStringLiteral("CE1/CE2"));
  // Rows 0 and 3 can be made; row 2's nom is too long and is skipped without stopping the others.
  tick(w, {0, 2, 3});
  click(w, "Option2");
  click(w, "Option4");
  click(w, "cr_dossier");
  // The slash of the typed name becomes an underscore, so a single folder is made at the
  // destination.
  EXPECT_EQ(fileTree(dest.path()), (FileTree{{"CE1_CE2", kDir}, {"CE1_CE2/ DUPONT.txt", kDoc}, {"CE1_CE2/ PETIT.txt", kDoc}}));
  EXPECT_EQ(ui_.messageTexts(),
            QStringList{QStringLiteral("Création terminée, sauf pour 1 élève, pour qui rien n'a été créé :\n« ") +
                        QString(60, QLatin1Char('x')) + QStringLiteral("… » : le nom est trop long pour le système de fichiers")});
}

// ---- copies -------------------------------------------------------------------------------

class DuplicationTest : public PupilWindowsTest {
 protected:
  // The window is opened here, so every copy test works on the same window through window_, which
  // stays valid until TearDown's unloadAll.
  void SetUp() override {
    PupilWindowsTest::SetUp();
    fs::create_directories(source_);
    fs::create_directories(dest_);
    // The source folder holds one file with an extension and one without, which the prefix tests
    // need.
    writeFile(source_ / "fiche.docx", bytes_);
    writeFile(source_ / "lisezmoi", "texte");
    window_ = &app::windows().show<pupils::fichier_dupli>();
    setFolder(*window_, "Dir1", source_);
    setFolder(*window_, "Dir2", dest_);
  }
  // The click itself, not a current-item change, is what fills Text2 and Text3, so the item is
  // clicked at its centre; exactly one item must match the name.
  void choose(const QString& name) {
    auto* files = find<platform::FileList>(*window_, "File1");
    const auto found = files->findItems(name, Qt::MatchExactly);
    ASSERT_EQ(found.size(), 1);
    QTest::mouseClick(files->viewport(), Qt::LeftButton, {}, files->visualItemRect(found[0]).center());
  }
  QString text(const char* name) { return find<QLineEdit>(*window_, name)->text(); }
  bool listShown() { return find<QListWidget>(*window_, "List2")->isVisible(); }

  fs::path source_ = dir_.path() / "fiches";
  fs::path dest_ = dir_.path() / "copies";
  // Eight bytes, given with an explicit length because of the embedded zero byte; with the high
  // byte and the CR LF, only a byte-exact copy compares equal.
  std::string bytes_ = std::string("PK\x03\x04\x00\xff\r\n", 8);
  // Owned by the window registry; the fixture only points at it.
  app::Window* window_ = nullptr;
};

TEST_F(DuplicationTest, ControlsAndTheChosenFilesPrefix) {
  app::Window& w = *window_;
  const std::pair<const char*, const char*> captions[] = {
      {"Label6", "Fichier"}, {"Label7", "Préfixe"}, {"Label3", "destination"},
      {"Label4", "Les fichiers suivants ont été créés : "},
  };
  for (const auto& [name, caption] : captions) EXPECT_EQ(find<QLabel>(w, name)->text(), QString::fromUtf8(caption));
  EXPECT_EQ(find<QGroupBox>(w, "Frame2")->title(), QStringLiteral("Fichier à dupliquer"));
  EXPECT_EQ(platform::shownCaption(find<QPushButton>(w, "cr_fichier")->text()), QStringLiteral("Lancer la duplication"));
  // No leftover default names: empty boxes saying what goes there, a frame without caption.
  EXPECT_EQ(find<QGroupBox>(w, "Frame1")->title(), QString());
  EXPECT_EQ(text("Text2"), QString());
  EXPECT_EQ(text("Text3"), QString());
  EXPECT_EQ(find<QLineEdit>(w, "Text2")->placeholderText(), QStringLiteral("nom du fichier choisi"));
  EXPECT_EQ(find<QLineEdit>(w, "Text3")->placeholderText(), QStringLiteral("début du nom des copies"));
  EXPECT_FALSE(listShown());
  // File1 lists the source folder's files by name.
  EXPECT_EQ(entries(w, "File1"), QStringList({QStringLiteral("fiche.docx"), QStringLiteral("lisezmoi")}));
  choose(QStringLiteral("fiche.docx"));
  EXPECT_EQ(text("Text2"), QStringLiteral("fiche.docx"));
  // The prefix is the chosen file's name without its extension; a name without an extension is
  // used whole.
  EXPECT_EQ(text("Text3"), QStringLiteral("fiche"));
  choose(QStringLiteral("lisezmoi"));
  EXPECT_EQ(text("Text2"), QStringLiteral("lisezmoi"));
  EXPECT_EQ(text("Text3"), QStringLiteral("lisezmoi"));
}

TEST_F(DuplicationTest, CopiesAddUpInTheListVisitAfterVisit) {
  app::Window& w = *window_;
  choose(QStringLiteral("fiche.docx"));
  tick(w, {0, 1});
  click(w, "cr_fichier");
  // A copy is named prefix, underscore, label, then the source's extension; List2 shows the names
  // without the extension.
  EXPECT_EQ(fileTree(dest_), (FileTree{{"fiche_ DUPONT Jean.docx", bytes_}, {"fiche_ MARTIN Léa.docx", bytes_}}));
  EXPECT_TRUE(listShown());
  EXPECT_EQ(entries(w, "List2"), QStringList({QStringLiteral("fiche_ DUPONT Jean"), QStringLiteral("fiche_ MARTIN Léa")}));

  // A second run with another prefix adds its lines under the first's.
  find<QLineEdit>(w, "Text3")->setText(QStringLiteral("copie"));
  // "aucun" first, because tick() only adds ticks.
  click(w, "aucun");
  tick(w, {2});
  click(w, "cr_fichier");
  EXPECT_EQ(entries(w, "List2"), QStringList({QStringLiteral("fiche_ DUPONT Jean"), QStringLiteral("fiche_ MARTIN Léa"),
                                              QStringLiteral("copie_ PETIT Zoé")}));
  EXPECT_EQ(fileTree(dest_).size(), 3u);

  // Nobody ticked: no copy, the list unchanged.
  click(w, "aucun");
  click(w, "cr_fichier");
  EXPECT_EQ(entries(w, "List2").size(), 3);
  EXPECT_EQ(fileTree(dest_).size(), 3u);
  EXPECT_TRUE(ui_.messages.empty());
}

TEST_F(DuplicationTest, TwoPupilsOfOneLabelGiveOneFileAndTwoLines) {
  setPupils({{"DUPONT", "Jean"}, {"DUPONT", "Jean"}});
  // The window was opened in SetUp with the default pupils, so the base menu is needed to reload
  // the new rows.
  find<QAction>(*window_, "mnubaseactive")->trigger();
  choose(QStringLiteral("lisezmoi"));
  click(*window_, "tous");
  click(*window_, "cr_fichier");
  // Both ticked pupils map to one file name, so one copy is made but each pupil still gets a line,
  // without a message.
  EXPECT_EQ(fileTree(dest_), (FileTree{{"lisezmoi_ DUPONT Jean", "texte"}}));
  EXPECT_EQ(entries(*window_, "List2"), QStringList({QStringLiteral("lisezmoi_ DUPONT Jean"), QStringLiteral("lisezmoi_ DUPONT Jean")}));
  EXPECT_TRUE(ui_.messages.empty());
}

TEST_F(DuplicationTest, FilesAlreadyThereAreReplacedOnlyAfterYes) {
  // The same setup is run once for each answer: two of the three copies are already in the
  // destination.
  for (const int answer : {platform::kNo, platform::kYes}) {
    SCOPED_TRACE(answer);
    fs::remove_all(dest_);
    fs::create_directories(dest_);
    writeFile(dest_ / "fiche_ DUPONT Jean.docx", "travail de Jean");
    writeFile(dest_ / "fiche_ PETIT Zoé.docx", "travail de Zoé");
    ui_.messages.clear();
    // The single queued answer is taken by the one question the run asks.
    ui_.messageAnswers = {answer};
    // Cleared so that List2 reflects this run only.
    find<QListWidget>(*window_, "List2")->clear();
    choose(QStringLiteral("fiche.docx"));
    click(*window_, "tous");
    click(*window_, "cr_fichier");
    ASSERT_EQ(ui_.messages.size(), 1u);
    EXPECT_EQ(ui_.messages[0].text, QStringLiteral("2 fichiers du même nom existent déjà dans le dossier de "
                                                    "destination.\nVoulez-vous les remplacer ?"));
    EXPECT_EQ(ui_.messages[0].buttons, platform::Buttons::YesNoDefaultNo);
    if (answer == platform::kYes) {
      // Yes replaces both old copies and adds the new one, and all three are listed.
      EXPECT_EQ(fileTree(dest_), (FileTree{{"fiche_ DUPONT Jean.docx", bytes_}, {"fiche_ MARTIN Léa.docx", bytes_},
                                           {"fiche_ PETIT Zoé.docx", bytes_}}));
      EXPECT_EQ(entries(*window_, "List2").size(), 3);
    } else {
      // No keeps both old copies; only the one that did not exist is made and listed.
      EXPECT_EQ(fileTree(dest_), (FileTree{{"fiche_ DUPONT Jean.docx", "travail de Jean"},
                                           {"fiche_ MARTIN Léa.docx", bytes_}, {"fiche_ PETIT Zoé.docx", "travail de Zoé"}}));
      EXPECT_EQ(entries(*window_, "List2"), QStringList{QStringLiteral("fiche_ MARTIN Léa")});
    }
  }
}

TEST_F(DuplicationTest, NoFileUnreadableSourceOrUnwritableCopyIsToldAndListsOnlyWhatWasMade) {
  tick(*window_, {0, 1});
  // Before any file is chosen, the run only asks for a file and leaves List2 hidden.
  click(*window_, "cr_fichier");
  EXPECT_EQ(ui_.messageTexts(),
            QStringList{QStringLiteral("Choisissez d'abord, dans la liste des fichiers, le fichier à dupliquer.")});
  EXPECT_FALSE(listShown());

  choose(QStringLiteral("fiche.docx"));
  fs::permissions(source_ / "fiche.docx", fs::perms::none);
  // A process that can still read the file despite no permissions makes this step pointless, so it
  // runs only when access() refuses.
  if (::access((source_ / "fiche.docx").c_str(), R_OK) != 0) {  // (a root test run reads anything)
    ui_.messages.clear();
    click(*window_, "cr_fichier");
    ASSERT_EQ(ui_.messages.size(), 1u);
    EXPECT_EQ(ui_.messages[0].text,
              QStringLiteral("Le fichier « %1 » ne peut pas être lu : aucune copie n'est faite.")
                  .arg(QFileInfo(qpath(source_)).canonicalFilePath() + QStringLiteral("/fiche.docx")));
    EXPECT_TRUE(fileTree(dest_).empty());
  }
  // Permissions come back so that the later steps and the removal of the temporary folder can read
  // the file.
  fs::permissions(source_ / "fiche.docx", fs::perms::owner_all);

  // Row 1's 300-character nom, with an empty prénom, gives a copy name too long for the file
  // system.
  setPupils({{"DUPONT", "Jean"}, {kLong, ""}, {"PETIT", "Zoé"}});
  find<QAction>(*window_, "mnubaseactive")->trigger();
  click(*window_, "tous");
  ui_.messages.clear();
  click(*window_, "cr_fichier");
  // Finding 3: the pupil whose copy cannot be named is skipped; the others get theirs.
  EXPECT_EQ(entries(*window_, "List2"), QStringList({QStringLiteral("fiche_ DUPONT Jean"), QStringLiteral("fiche_ PETIT Zoé")}));
  EXPECT_EQ(fileTree(dest_), (FileTree{{"fiche_ DUPONT Jean.docx", bytes_}, {"fiche_ PETIT Zoé.docx", bytes_}}));
  ASSERT_EQ(ui_.messages.size(), 1u);
  // The message starts with the count of copies made, 2 here, before naming the skipped pupil.
  EXPECT_THAT(ui_.messages[0].text.toStdString(), testing::StartsWith("2 copie(s) faite(s). Aucune copie n'a été faite"));
  EXPECT_THAT(ui_.messages[0].text.toStdString(), testing::EndsWith("… » : le nom est trop long pour le système de fichiers"));
}

// ---- 1000 mots ----------------------------------------------------------------------------

TEST_F(PupilWindowsTest, GroupStemFollowsTheDestinationsLastGroup) {
  // The stem Text1 is hidden; Text2 shows it as the proposed group name until the user types
  // another.
  auto& w = app::windows().show<pupils::MILLEMOTS>();
  auto* stem = find<QLineEdit>(w, "Text1");
  EXPECT_TRUE(stem->isHidden());
  EXPECT_EQ(find<QLineEdit>(w, "Text2")->placeholderText(), QStringLiteral("nom du groupe"));
  EXPECT_EQ(find<QLabel>(w, "Label5")->text(), QStringLiteral("Exportation vers le logiciel \"1000 Mots\""));
  EXPECT_EQ(find<QLabel>(w, "Label3")->text(),
            QStringLiteral("Choisissez le répertoire de destination (par défaut c'est à :C:\\educampa\\_groupes)"));
  EXPECT_EQ(find<QLabel>(w, "Label6")->text(), QStringLiteral("Choisissez un nom pour ce groupe"));
  EXPECT_EQ(platform::shownCaption(find<QPushButton>(w, "cr_fichier")->text()), QStringLiteral("Créer la liste d'élèves dans 1000 mots"));
  // The stem takes the number after the highest GROUPE number found in the folder, whatever the
  // case of the extension, and ignores other files; a .PAR alone counts. Numbers compare as
  // numbers, so GROUPE99 and GROUPE100 give GROUPE101, and GROUPE09 gives GROUPE10.
  const std::pair<std::vector<const char*>, const char*> cases[] = {
      {{"GROUPE01.dat", "GROUPE01.PAR", "GROUPE02.dat", "GROUPE02.PAR"}, "GROUPE03"},
      {{}, "GROUPE01"},
      {{"GROUPE09.dat", "GROUPE09.par", "eleves.txt"}, "GROUPE10"},
      {{"GROUPE10.dat", "GROUPE10.par"}, "GROUPE11"},
      {{"GROUPE02.PAR", "notes.txt"}, "GROUPE03"},
      {{"GROUPE100.dat", "GROUPE99.dat"}, "GROUPE101"},
  };
  int n = 0;
  for (const auto& [files, expected] : cases) {
    // A new folder per case, d0, d1 and so on, so files from one case never reach the next.
    const fs::path folder = dir_.path() / ("d" + std::to_string(n++));
    fs::create_directories(folder);
    for (const char* f : files) writeFile(folder / f, "");
    setFolder(w, "Dir1", folder);
    EXPECT_EQ(stem->text(), QString::fromUtf8(expected)) << folder;
    // Nothing was typed into Text2, so it follows the stem.
    EXPECT_EQ(find<QLineEdit>(w, "Text2")->text(), QString::fromUtf8(expected));
  }
}

TEST_F(PupilWindowsTest, GroupFilesHoldTheTickedPupilsLastFirst) {
  auto& w = app::windows().show<pupils::MILLEMOTS>();
  fs::create_directories(dir_.path() / "groupes");
  // An existing GROUPE02.PAR makes the new group GROUPE03.
  writeFile(dir_.path() / "groupes" / "GROUPE02.PAR", "x");
  setFolder(w, "Dir1", dir_.path() / "groupes");
  fillFromFile(w, "A\r\nB\r\nX\r\nC\r\n");
  // Rows 0, 1 and 3 of the text file are ticked, so entry X is left out.
  tick(w, {0, 1, 3});
  find<QLineEdit>(w, "Text2")->setText(QStringLiteral("CE1 Mme Léger"));
  click(w, "cr_fichier");
  EXPECT_EQ(ui_.messageTexts(), QStringList{kGroupMade});
  const FileTree made = fileTree(dir_.path() / "groupes");
  EXPECT_EQ(QByteArray::fromStdString(made.at("GROUPE03.dat")).toHex(),
            QByteArray("432020202020202020202020202020202020"
                       "412020202020202020202020202020202020"
                       "422020202020202020202020202020202020"));
  // The .par starts with the typed group name written with one byte per character, then two fixed
  // lines, each line ending in CR LF.
  EXPECT_EQ(made.at("GROUPE03.par"), "CE1 Mme L\xe9ger\r\n-\r\n 0 \r\n");

  // The new files are listed at once and the next group takes the following number; the typed
  // group name stays, a proposed one follows the stem.
  EXPECT_EQ(entries(w, "File1"), (QStringList{"GROUPE02.PAR", "GROUPE03.dat", "GROUPE03.par"}));
  EXPECT_EQ(find<QLineEdit>(w, "Text1")->text(), QStringLiteral("GROUPE04"));
  EXPECT_EQ(find<QLineEdit>(w, "Text2")->text(), QStringLiteral("CE1 Mme Léger"));

  // From the main window's list: the leading blank counts among the 18 bytes.
  find<QAction>(w, "mnubaseactive")->trigger();
  tick(w, {1});
  // The typed text equals the stem, so after the run it counts as proposed and follows the stem to
  // GROUPE05, unlike the distinct name typed above.
  find<QLineEdit>(w, "Text2")->setText(QStringLiteral("GROUPE04"));
  ui_.messages.clear();
  click(w, "cr_fichier");
  EXPECT_EQ(ui_.messageTexts(), QStringList{kGroupMade});
  EXPECT_EQ(QByteArray::fromStdString(fileTree(dir_.path() / "groupes").at("GROUPE04.dat")).toHex(),
            QByteArray("204d415254494e204ce96120202020202020"));
  EXPECT_EQ(fileTree(dir_.path() / "groupes").at("GROUPE04.par"), "GROUPE04\r\n-\r\n 0 \r\n");
  EXPECT_EQ(find<QLineEdit>(w, "Text1")->text(), QStringLiteral("GROUPE05"));
  EXPECT_EQ(find<QLineEdit>(w, "Text2")->text(), QStringLiteral("GROUPE05"));
}

// Finding 2: a group whose placement a crash interrupted is put back, and said, as soon as the
// window goes to its folder; before, the folder kept GROUPE01.dat new and GROUPE01.par old.
TEST_F(PupilWindowsTest, AGroupACrashInterruptedIsPutBackWhenTheWindowGoesThere) {
  const fs::path folder = dir_.path() / "groupes";
  fs::create_directories(folder);
  writeFile(folder / "GROUPE01.dat", "ancien dat");
  writeFile(folder / "GROUPE01.par", "ancien par");
  // Killed between the .dat's rename and the .par's (the backups, the record, the .dat).
  const pid_t pid = fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    jet::FaultPlan plan;
    // The init-captured counter with mutable persists across calls, so the plan exits at the fifth
    // rename step and no earlier.
    plan.atStep = [renames = 0](const char* what, int) mutable {
      if (std::string(what) == "rename" && ++renames == 5) _exit(9);
    };
    platform::setWriteFaults(&plan);
    pupils::writeGroupFiles(pupils::groupFiles(qpath(folder), QStringLiteral("GROUPE01")), {QStringLiteral("A")},
                            QStringLiteral("CM2"));
    // _exit rather than exit or a return, so the forked copy runs no test framework teardown or
    // atexit handlers.
    _exit(0);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  // Exit status 9 proves the child stopped at the planned step; 0 would mean the write finished.
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 9);
  // The .dat was already replaced while the .par was not: the state the window must repair.
  ASSERT_NE(fileTree(folder).at("GROUPE01.dat"), "ancien dat");

  auto& w = app::windows().show<pupils::MILLEMOTS>();
  // The repair happens during setFolder: one message, both old files back, the list refreshed, and
  // the stem computed from the restored GROUPE01.
  setFolder(w, "Dir1", folder);
  EXPECT_EQ(ui_.messageTexts(), QStringList{QStringLiteral("L'écriture de GROUPE01.dat et GROUPE01.par a été "
                                                           "interrompue : les fichiers d'avant ont été remis.")});
  EXPECT_EQ(fileTree(folder), (FileTree{{"GROUPE01.dat", "ancien dat"}, {"GROUPE01.par", "ancien par"}}));
  EXPECT_EQ(entries(w, "File1"), (QStringList{"GROUPE01.dat", "GROUPE01.par"}));
  EXPECT_EQ(find<QLineEdit>(w, "Text1")->text(), QStringLiteral("GROUPE02"));
}

TEST_F(PupilWindowsTest, NoGroupWithoutATickAndNoReplacementWithoutYes) {
  auto& w = app::windows().show<pupils::MILLEMOTS>();
  const fs::path folder = dir_.path() / "groupes";
  fs::create_directories(folder);
  setFolder(w, "Dir1", folder);
  // With no pupil ticked, the run only reports it and creates nothing.
  click(w, "cr_fichier");
  EXPECT_EQ(ui_.messageTexts(), QStringList{QStringLiteral("Aucun élève n'est coché : aucun groupe n'est créé.")});
  EXPECT_TRUE(fileTree(folder).empty());

  // The stem's files appear after the stem was proposed. Enter answers No: nothing is replaced,
  // and the list and the stem catch up with the folder.
  writeFile(folder / "GROUPE01.dat", "ancien");
  tick(w, {0});
  ui_.messages.clear();
  // platform::kNo stands for the default answer, as pressing Enter gives with YesNoDefaultNo.
  ui_.messageAnswers = {platform::kNo};
  click(w, "cr_fichier");
  ASSERT_EQ(ui_.messages.size(), 1u);
  EXPECT_EQ(ui_.messages[0].text,
            QStringLiteral("Les fichiers du groupe « GROUPE01 » existent déjà dans ce dossier.\nVoulez-vous les remplacer ?"));
  EXPECT_EQ(ui_.messages[0].buttons, platform::Buttons::YesNoDefaultNo);
  EXPECT_EQ(fileTree(folder), (FileTree{{"GROUPE01.dat", "ancien"}}));
  EXPECT_EQ(entries(w, "File1"), QStringList{"GROUPE01.dat"});
  EXPECT_EQ(find<QLineEdit>(w, "Text1")->text(), QStringLiteral("GROUPE02"));

  // Yes replaces.
  find<QLineEdit>(w, "Text1")->setText(QStringLiteral("GROUPE01"));
  find<QLineEdit>(w, "Text2")->setText(QStringLiteral("GROUPE01"));
  ui_.messages.clear();
  ui_.messageAnswers = {platform::kYes};
  click(w, "cr_fichier");
  EXPECT_EQ(ui_.messageTexts().back(), kGroupMade);
  // The .dat holds the label padded with blanks to 18 characters; the .par holds the group name
  // and the two fixed lines.
  EXPECT_EQ(fileTree(folder), (FileTree{{"GROUPE01.dat", " DUPONT Jean      "}, {"GROUPE01.par", "GROUPE01\r\n-\r\n 0 \r\n"}}));
}

// ---- J'écoute puis j'écris ----------------------------------------------------------------

TEST_F(PupilWindowsTest, ClassFolderHoldsThreeDocumentsPerTickedPupil) {
  auto& w = app::windows().show<pupils::jpj_liste>();
  EXPECT_EQ(find<QLabel>(w, "Label5")->text(), QStringLiteral("Exportation vers le logiciel \" J'écoute puis  j'écris\""));
  EXPECT_EQ(find<QLabel>(w, "Label3")->text(),
            QStringLiteral("Choisissez le répertoire de destination (par défaut c'est à "
                           ":C:\\zudurudi\\jecoutepuisjecris\\_bilans )"));
  EXPECT_EQ(find<QLabel>(w, "Label4")->text(), QStringLiteral("Nommez la classe ou le groupe "));
  // The same default name as in the folder window.
  EXPECT_EQ(find<QLineEdit>(w, "Text1")->text(), QStringLiteral("Groupe N° 1"));
  EXPECT_EQ(platform::shownCaption(find<QPushButton>(w, "cr_dossier")->text()), QStringLiteral("Créer la liste d'élèves dans J'écoutepuisjecris"));
  setFolder(w, "Dir1", dir_.path());
  find<QLineEdit>(w, "Text1")->setText(QStringLiteral("CM2 A"));
  tick(w, {0, 2});
  // The labels of the main window's list are read from DataGrid when the documents are made;
  // a text file dialog given up leaves the list where it came from.
  app::shared().dataGrid.at(2, 1) = QStringLiteral("Zoé-Lou");
  // No answer is queued, so the text-file dialog is cancelled and the list stays on the main
  // window's rows.
  find<QAction>(w, "mnufichiertexte")->trigger();
  click(w, "cr_dossier");
  EXPECT_EQ(ui_.messageTexts(), QStringList{kClassMade});
  // Three documents per ticked pupil: the label with .txt, with _Detail.txt and with _Exos.txt,
  // all holding kDoc.
  EXPECT_EQ(fileTree(dir_.path()),
            (FileTree{{"CM2 A", kDir}, {"CM2 A/ DUPONT Jean.txt", kDoc}, {"CM2 A/ DUPONT Jean_Detail.txt", kDoc},
                      {"CM2 A/ DUPONT Jean_Exos.txt", kDoc}, {"CM2 A/ PETIT Zoé-Lou.txt", kDoc},
                      {"CM2 A/ PETIT Zoé-Lou_Detail.txt", kDoc}, {"CM2 A/ PETIT Zoé-Lou_Exos.txt", kDoc}}));

  // Again into the same name: told, and left as it is.
  writeFile(dir_.path() / "CM2 A" / " DUPONT Jean.txt", "bilan");
  const FileTree before = fileTree(dir_.path());
  ui_.messages.clear();
  click(w, "cr_dossier");
  EXPECT_EQ(ui_.messageTexts(), QStringList{kClassExists});
  EXPECT_EQ(fileTree(dir_.path()), before);
}

TEST_F(PupilWindowsTest, ClassFolderFromATextFileNobodyTickedAndAFailure) {
  auto& w = app::windows().show<pupils::jpj_liste>();
  setFolder(w, "Dir1", dir_.path());
  // A repeated entry and one containing a slash: the repeat is reported as a collision and the
  // slash becomes an underscore.
  fillFromFile(w, "Durand\r\nDurand\r\nMa/rie\r\n");
  click(w, "tous");
  find<QLineEdit>(w, "Text1")->setText(QStringLiteral("texte"));
  click(w, "cr_dossier");
  EXPECT_EQ(fileTree(dir_.path() / "texte"),
            (FileTree{{"Durand.txt", kDoc}, {"Durand_Detail.txt", kDoc}, {"Durand_Exos.txt", kDoc},
                      {"Ma_rie.txt", kDoc}, {"Ma_rie_Detail.txt", kDoc}, {"Ma_rie_Exos.txt", kDoc}}));
  // The second Durand shares no documents with the first: the collision is told.
  EXPECT_EQ(ui_.messageTexts(), QStringList{QStringLiteral("Création terminée, sauf pour 1 élève, pour qui rien n'a été "
                                                           "créé :\n« Durand » : un élève coché avant lui porte le même nom")});

  ui_.messages.clear();
  // With nobody ticked the class folder is still made, empty, and reported as made.
  click(w, "aucun");
  find<QLineEdit>(w, "Text1")->setText(QStringLiteral("vide"));
  click(w, "cr_dossier");
  EXPECT_EQ(ui_.messageTexts(), QStringList{kClassMade});
  EXPECT_TRUE(fileTree(dir_.path() / "vide").empty());

  ui_.messages.clear();
  // The middle line is too long to name a file; all three of its documents are skipped.
  fillFromFile(w, "A\r\n" + kLong.toStdString() + "\r\nB\r\n");
  click(w, "tous");
  find<QLineEdit>(w, "Text1")->setText(QStringLiteral("arret"));
  click(w, "cr_dossier");
  // Finding 3: JPJ makes all three documents of the others, none of the skipped pupil's.
  EXPECT_EQ(fileTree(dir_.path() / "arret"), (FileTree{{"A.txt", kDoc}, {"A_Detail.txt", kDoc}, {"A_Exos.txt", kDoc},
                                                       {"B.txt", kDoc}, {"B_Detail.txt", kDoc}, {"B_Exos.txt", kDoc}}));
  ASSERT_EQ(ui_.messages.size(), 1u);
  EXPECT_THAT(ui_.messages[0].text.toStdString(), testing::StartsWith("Création terminée, sauf pour 1 élève"));

  // Finding 6: the class name "CE1/CE2" is one folder, not CE2 inside CE1.
  ui_.messages.clear();
  // The same ticked entries are made again under a new class name, so only the folder name is
  // tested here.
  find<QLineEdit>(w, "Text1")->setText(QStringLiteral("CE1/CE2"));
  click(w, "cr_dossier");
  EXPECT_TRUE(fs::is_directory(dir_.path() / "CE1_CE2"));
  EXPECT_FALSE(fs::exists(dir_.path() / "CE1"));
}

}  // namespace
