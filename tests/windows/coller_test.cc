/*
 * Drives the coller window through the window registry by clicking its option buttons and its open
 * button, then checks what the scripted services recorded: the message boxes shown and the files
 * opened. SetUp resets the shared state before each test. TearDown unloads every window and clears
 * the program-folder override, so a test that points the folder at an empty directory does not
 * affect later tests. Controls are found by object name through window(), which shows the
 * registered instance on each call. A last test reads the template documents beside the program
 * straight from disk and checks their leading bytes and permissions.
 */
#include "editor/coller.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include "app/shared_state.h"
#include "platform/keyboard.h"
#include "platform/program_folder.h"
#include "support/scripted_services.h"
#include "support/test_paths.h"

using ::testing::ElementsAre;
using ::testing::IsEmpty;

namespace {

// Compared verbatim, accents and wording included, so any change to the window's text must be made
// here too.
const QString kReadOnlyNotice = QStringLiteral(
    "Le document qui va s'ouvrir est en lecture seule, réenregistrez-le sous un autre nom pour "
    "pouvoir y coller vos données");

class CollerTest : public ::testing::Test {
 protected:
  void SetUp() override { app::resetShared(); }
  // Unloading every window makes the next test's window() build a fresh instance rather than reuse
  // one with ticked options.
  void TearDown() override {
    app::windows().unloadAll();
    platform::setProgramFolder({});
  }
  // Calls show on every access, so a hidden window comes back into view;
  // RetourHidesAndTheChoiceSurvives depends on this returning the same instance after a hide.
  editor::coller& window() { return app::windows().show<editor::coller>(); }
  template <class W>
  W* child(const char* name) {
    return window().findChild<W*>(QString::fromLatin1(name));
  }
  // On the indicator and caption, where a stretched option button answers clicks.
  void click(const char* name) {
    QAbstractButton* b = child<QAbstractButton>(name);
    // Clicks 8 pixels from the left edge, halfway down: for a button 20 pixels high that is the
    // point (8, 10).
    QTest::mouseClick(b, Qt::LeftButton, {}, QPoint(8, b->height() / 2));
  }

  // Records the message boxes and opened files the tests read; as a fixture member it starts empty
  // in each test.
  testsupport::ScriptedServices ui_;
};

TEST_F(CollerTest, ControlsCarryTheirCaptions) {
  EXPECT_EQ(window().windowTitle(), QStringLiteral("coller dans une autre application "));
  EXPECT_EQ(child<QLabel>("Label1")->text(), QStringLiteral("Cocher l'application choisie pour le collage "));
  const std::pair<const char*, const char*> buttons[] = {
      {"word", "Word"},
      {"excel", "Excel"},
      {"OO_texte", "Open Office Texte"},
      {"OO_calc", "Open Office Calc"},
      {"bloc_note", "Bloc-Note"},
      {"Command1", "Ouvrir l'application choisie puis  \"coller\""},
      {"retour", "retour"},
  };
  for (const auto& [name, caption] : buttons) {
    QAbstractButton* b = child<QAbstractButton>(name);
    ASSERT_NE(b, nullptr) << name;
    // shownCaption turns the raw text into what is displayed, so the comparison does not depend on
    // which Alt letter is marked. Command1's caption is expected with two spaces before the quoted
    // word.
    EXPECT_EQ(platform::shownCaption(b->text()), QString::fromUtf8(caption)) << name;
    // Nothing clipped: each caption fits its button.
    EXPECT_GE(b->width(), b->sizeHint().width()) << name;
  }
  EXPECT_EQ(child<QPushButton>("Command1")->toolTip(),
            QStringLiteral("Cliquer sur ce bouton pour ouvrir l'application , puis coller le contenu du "
                           "presse papier"));
}

TEST_F(CollerTest, EachOptionOpensItsTemplateAfterTheReadOnlyNotice) {
  const std::pair<const char*, const char*> cases[] = {
      {"word", "doc_word.doc"},       {"excel", "doc_excel.xls"}, {"OO_texte", "doc_OO_texte.sxw"},
      {"OO_calc", "doc_OO_calc.sxc"}, {"bloc_note", "doc.txt"},
  };
  for (const auto& [option, document] : cases) {
    // Both records are cleared each round so the expectations see only this option's notice and
    // file, not those of earlier rounds.
    ui_.messages.clear();
    ui_.opened.clear();
    // The option must be ticked before Command1 is clicked, since Command1 acts on whichever
    // option is ticked when it is pressed.
    click(option);
    click("Command1");
    EXPECT_THAT(ui_.messageTexts(), ElementsAre(kReadOnlyNotice)) << option;
    // The notice offers only Ok, and the template is still opened after it is answered.
    EXPECT_EQ(ui_.messages.at(0).buttons, platform::Buttons::Ok);
    // programFile resolves the name inside the program folder, so the expected path follows
    // whatever folder is set.
    EXPECT_THAT(ui_.opened, ElementsAre(platform::programFile(QString::fromLatin1(document)))) << option;
  }
  // The options exclude each other: only the last one ticked is.
  EXPECT_FALSE(child<QRadioButton>("word")->isChecked());
  EXPECT_TRUE(child<QRadioButton>("bloc_note")->isChecked());
}

TEST_F(CollerTest, NothingIsOpenedWithoutAChoiceOrWithoutItsDocument) {
  // Nothing is ticked yet because SetUp reset the shared state, so Command1 only asks for a
  // choice.
  click("Command1");
  EXPECT_THAT(ui_.opened, IsEmpty());
  EXPECT_THAT(ui_.messageTexts(),
              ElementsAre(QStringLiteral("Cochez d'abord l'application choisie pour le collage.")));

  // A fresh temporary folder holds no templates, so the document for the chosen option is missing
  // from it.
  testsupport::TempDir empty;
  platform::setProgramFolder(QString::fromStdString(empty.path().string()));
  ui_.messages.clear();
  click("excel");
  click("Command1");
  EXPECT_THAT(ui_.opened, IsEmpty());
  ASSERT_EQ(ui_.messages.size(), 1u);
  // Only the start of the message and the file name are checked, so the message may also say where
  // it looked.
  EXPECT_TRUE(ui_.messages[0].text.startsWith(QStringLiteral("Le document modèle est introuvable")));
  EXPECT_TRUE(ui_.messages[0].text.contains(QStringLiteral("doc_excel.xls")));
}

TEST_F(CollerTest, RetourHidesAndTheChoiceSurvives) {
  click("OO_calc");
  // The address is kept to compare identities after the hide and the second show.
  editor::coller* first = &window();
  click("retour");
  EXPECT_FALSE(first->isVisible());
  // get returns the registered instance without showing it; retour hides the window rather than
  // unloading it, or this pointer would differ.
  EXPECT_EQ(app::windows().get<editor::coller>(), first);
  // Shown again, the same window with the same tick; the copy comes back to it.
  EXPECT_EQ(&window(), first);
  EXPECT_TRUE(first->isVisible());
  EXPECT_TRUE(child<QRadioButton>("OO_calc")->isChecked());
}

// The documents beside the program are real, empty, read-only documents of their formats.
TEST(TemplateDocuments, AreReadOnlyDocumentsOfTheirFormats) {
  // The leading bytes expected for both binary templates; the test only compares them byte for
  // byte.
  const QByteArray ole2("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8);
  // Each '?' is a position that is not compared: the 26 skipped bytes put the mimetype text at
  // offset 30, which is 4 + 26. The text file's empty pattern is checked through its size instead.
  const std::pair<const char*, QByteArray> cases[] = {
      {"doc_word.doc", ole2},
      {"doc_excel.xls", ole2},
      {"doc_OO_texte.sxw", QByteArray("PK\x03\x04") + QByteArray(26, '?') + "mimetypeapplication/vnd.sun.xml.writer"},
      {"doc_OO_calc.sxc", QByteArray("PK\x03\x04") + QByteArray(26, '?') + "mimetypeapplication/vnd.sun.xml.calc"},
      {"doc.txt", QByteArray()},
  };
  for (const auto& [name, magic] : cases) {
    QFile f(platform::programFile(QString::fromLatin1(name)));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << name;
    QByteArray head = f.read(magic.size());
    for (int i = 0; i < magic.size(); ++i) {
      // Because '?' marks a skipped slot, a real '?' byte can never be required at that position.
      if (magic[i] != '?') {
        EXPECT_EQ(head[i], magic[i]) << name << " byte " << i;
      }
    }
    // With an empty pattern the loop compares nothing, so the text template must be zero bytes
    // long.
    if (magic.isEmpty()) {
      EXPECT_EQ(f.size(), 0) << name;
    }
    // The owner, group and other write bits must all be clear; any one of them set fails the
    // check, in line with the read-only notice shown before opening.
    EXPECT_FALSE(f.permissions() & (QFile::WriteOwner | QFile::WriteGroup | QFile::WriteOther)) << name;
  }
}

}  // namespace
