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
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/accessibility.h"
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
