// The standard dialogs read in French, as on a French system: Qt's own texts are translated.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QLabel>
#include <QMessageBox>

namespace {

QString withoutMnemonic(QString text) { return text.remove(u'&'); }

TEST(FrenchDialogs, FileDialogAndQuestionReadInFrench) {
  QFileDialog open(nullptr, QString(), QString(), QStringLiteral("Bases Access (*.mdb)"));
  open.setOption(QFileDialog::DontUseNativeDialog);
  open.setAcceptMode(QFileDialog::AcceptOpen);
  open.show();
  QStringList buttons;
  for (const QAbstractButton* b : open.findChild<QDialogButtonBox*>()->buttons()) buttons << withoutMnemonic(b->text());
  EXPECT_THAT(buttons, ::testing::UnorderedElementsAre(QStringLiteral("Ouvrir"), QStringLiteral("Annuler")));
  const QLabel* name = open.findChild<QLabel*>(QStringLiteral("fileNameLabel"));
  ASSERT_NE(name, nullptr);
  EXPECT_EQ(withoutMnemonic(name->text()), QStringLiteral("Nom de fichier :"));

  QMessageBox question(QMessageBox::Question, QStringLiteral("Quillon"), QStringLiteral("?"),
                       QMessageBox::Yes | QMessageBox::No);
  EXPECT_EQ(withoutMnemonic(question.button(QMessageBox::Yes)->text()), QStringLiteral("Oui"));
  EXPECT_EQ(withoutMnemonic(question.button(QMessageBox::No)->text()), QStringLiteral("Non"));
}

}  // namespace
