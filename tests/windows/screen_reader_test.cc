// What a screen reader is told: each box and list named after its label rather than its
// frame's caption, an option's accessibility action doing what its click does, and a large
// list announced as one change rather than one per item.
#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QAction>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSet>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/accessibility.h"
#include "platform/drive_lists.h"
#include "platform/keyboard.h"
#include "support/window_fixture.h"
#include "windows/all_windows.h"

namespace {

namespace fs = std::filesystem;
using testsupport::forEachWindow;
using testsupport::WindowCase;

// The group box `widget` sits in, if any.
const QGroupBox* frameOf(const QWidget* widget) {
  for (const QWidget* p = widget->parentWidget(); p && !p->isWindow(); p = p->parentWidget())
    if (const auto* box = qobject_cast<const QGroupBox*>(p)) return box;
  return nullptr;
}

bool hasLabel(const QWidget* box) {
  for (const QLabel* label : box->parentWidget()->findChildren<QLabel*>(Qt::FindDirectChildrenOnly))
    if (label->buddy() == box) return true;
  return false;
}

class ScreenReaderTest : public testsupport::WindowFixture {};

TEST_F(ScreenReaderTest, BoxesAndListsAreAnnouncedByTheirLabelNotTheirFrame) {
  forEachWindow([](const WindowCase&, app::Window& window) {
    for (QWidget* w : window.findChildren<QWidget*>()) {
      const bool box =
          qobject_cast<QLineEdit*>(w) || qobject_cast<QAbstractItemView*>(w) || qobject_cast<QComboBox*>(w);
      if (!box || w->window() != &window || w->objectName().isEmpty()) continue;
      const QString name = platform::accessibleName(w);
      EXPECT_TRUE(!w->accessibleName().isEmpty() || hasLabel(w)) << w->objectName().toStdString() << " has no name";
      if (const QGroupBox* frame = frameOf(w); frame && !frame->title().isEmpty()) {
        EXPECT_NE(name, frame->title()) << w->objectName().toStdString() << " is announced by its frame's caption";
      }
    }
  });
}

TEST_F(ScreenReaderTest, AnOptionsAccessibilityActionDoesWhatItsClickDoes) {
  transfers::recup_lisebel& w = app::windows().show<transfers::recup_lisebel>();
  QAccessibleInterface* option = QAccessible::queryAccessibleInterface(w.Option3);
  ASSERT_NE(option, nullptr);
  QAccessibleActionInterface* actions = option->actionInterface();
  ASSERT_NE(actions, nullptr);
  EXPECT_EQ(option->role(), QAccessible::RadioButton);
  EXPECT_EQ(option->text(QAccessible::Name),
            QStringLiteral("à partir d'un fichier texte  contenant une liste de titres"));
  // Each action reads one more file of titles, as each click does, even once the option is on.
  actions->doAction(QAccessibleActionInterface::toggleAction());
  actions->doAction(QAccessibleActionInterface::pressAction());
  EXPECT_EQ(ui_.dialogs.size(), 2u);
  EXPECT_TRUE(w.Option3->isChecked());
  EXPECT_TRUE(option->state().checked);

  // The main window's ET shows the second condition, by its action as by a click.
  app::extrac& main = app::windows().show<app::extrac>();
  auto* et = main.findChild<QRadioButton*>(QStringLiteral("ET"));
  QAccessible::queryAccessibleInterface(et)->actionInterface()->doAction(QAccessibleActionInterface::toggleAction());
  EXPECT_FALSE(main.findChild<QLineEdit*>(QStringLiteral("critere2"))->isHidden());
}

// An option or a check box tells its Alt letter as Qt's own buttons do ("Alt+E"), for the
// actions that click it: in the list editor (ET, OU, the two file formats), the text-list
// window (the three separators) and the per-pupil window (its seven modes and formats).
TEST_F(ScreenReaderTest, OptionsAndCheckBoxesTellTheirAltLetter) {
  QPushButton stock(QStringLiteral("&Essai"));
  const QStringList stockBinding = QAccessible::queryAccessibleInterface(&stock)->actionInterface()->keyBindingsForAction(
      QAccessibleActionInterface::pressAction());
  ASSERT_EQ(stockBinding, QStringList{QStringLiteral("Alt+E")});
  const std::pair<std::function<app::Window&()>, std::vector<const char*>> windows[] = {
      {testsupport::opener<app::extrac>(), {"ET", "OU", "ext_csv", "ext_rtf"}},
      {testsupport::opener<sources::Fichier_texte>(), {"Option1", "Option2", "Option3"}},
      {testsupport::opener<pupils::fichier_dossier>(),
       {"Option1", "Option2", "Option3", "Option4", "Option5", "Option6", "Option7"}},
  };
  for (const auto& [show, names] : windows) {
    app::Window& window = show();
    for (const char* name : names) {
      SCOPED_TRACE(name);
      auto* button = window.findChild<QAbstractButton*>(QString::fromLatin1(name));
      ASSERT_NE(button, nullptr);
      const QChar letter = platform::mnemonicOf(button->text());
      ASSERT_FALSE(letter.isNull());
      QAccessibleActionInterface* actions = QAccessible::queryAccessibleInterface(button)->actionInterface();
      ASSERT_NE(actions, nullptr);
      for (const QString& action : {QAccessibleActionInterface::toggleAction(), QAccessibleActionInterface::pressAction()})
        EXPECT_EQ(actions->keyBindingsForAction(action), QStringList{QStringLiteral("Alt+") + letter});
    }
    app::windows().unloadAll();
  }
}

// A drive list is named after what it chooses the drive of, not by the drive it shows, and no
// two of a window share a name.
TEST_F(ScreenReaderTest, EachDriveListIsNamedByItsLabel) {
  forEachWindow([](const WindowCase&, app::Window& window) {
    QSet<QString> names;
    for (platform::DriveList* drive : window.findChildren<platform::DriveList*>()) {
      const QString name = platform::accessibleName(drive);
      EXPECT_TRUE(name.startsWith(QStringLiteral("Lecteur ")) && name.size() > 10)
          << drive->objectName().toStdString() << ": " << name.toStdString();
      EXPECT_FALSE(names.contains(name)) << name.toStdString();
      names.insert(name);
    }
  });
  // The per-pupil window's label "Destination" is the drive list's, the first of the two.
  auto& w = app::windows().show<pupils::fichier_dossier>();
  EXPECT_EQ(w.findChild<QLabel*>(QStringLiteral("Label3"))->buddy(), w.findChild<QWidget*>(QStringLiteral("Drive1")));
  EXPECT_EQ(platform::accessibleName(w.findChild<QWidget*>(QStringLiteral("Drive1"))),
            QStringLiteral("Lecteur de destination"));
}

TEST_F(ScreenReaderTest, AFullPupilListReachesTheReaderAsOneChange) {
  const fs::path file = tmp_.path() / "eleves.txt";
  std::string names;
  for (int i = 0; i < 5004; ++i) names += "NOM" + std::to_string(i) + " Prenom\r\n";
  std::ofstream(file, std::ios::binary) << names;
  auto& w = app::windows().show<pupils::fichier_dossier>();
  auto* list = w.findChild<QListWidget*>(QStringLiteral("List1"));
  // Each change the model announces reaches the views and, through them, the reader's bridge.
  // The counting connections end with the test (the windows are unloaded after it, which
  // empties their lists): their context is a local object, not the list.
  int announced = 0;
  QObject counting;
  QAbstractItemModel* model = list->model();
  QObject::connect(model, &QAbstractItemModel::rowsInserted, &counting, [&announced] { ++announced; });
  QObject::connect(model, &QAbstractItemModel::rowsRemoved, &counting, [&announced] { ++announced; });
  QObject::connect(model, &QAbstractItemModel::dataChanged, &counting, [&announced] { ++announced; });
  QObject::connect(model, &QAbstractItemModel::modelReset, &counting, [&announced] { ++announced; });
  ui_.fileAnswers.push_back(QString::fromStdString(file.string()));
  w.findChild<QAction*>(QStringLiteral("mnufichiertexte"))->trigger();
  ASSERT_EQ(list->count(), 5001);
  EXPECT_EQ(list->item(5000)->checkState(), Qt::Unchecked);
  EXPECT_LE(announced, 2);  // the emptying and the filling
  // The view knows every item all the same.
  list->scrollToItem(list->item(5000));
  EXPECT_TRUE(list->viewport()->rect().intersects(list->visualItemRect(list->item(5000))));
  // "tous" ticks every pupil in one change too.
  announced = 0;
  w.findChild<QPushButton*>(QStringLiteral("tous"))->click();
  EXPECT_EQ(list->item(5000)->checkState(), Qt::Checked);
  EXPECT_LE(announced, 1);
}

}  // namespace
