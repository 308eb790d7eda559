/*
 * Builds the information window: three word-wrapped labels, a stretch, and a documentation link
 * whose click opens the manual as F1 does. The constructor only creates the labels and names them;
 * onLoad later looks them up by those names to fill in the program's description, so the names in
 * both places must match.
 */
#include "app/infos.h"

#include <QDir>
#include <QLabel>
#include <QVBoxLayout>

#include "app/help.h"
#include "platform/program_folder.h"

namespace app {

namespace {

QLabel* makeLabel(QWidget* parent, const char* name) {
  auto* label = new QLabel(parent);
  label->setObjectName(QString::fromUtf8(name));
  label->setWordWrap(true);
  QFont font = label->font();
  font.setPointSizeF(9.75);
  label->setFont(font);
  return label;
}

}  // namespace

infos::infos(QWidget* parent) : Window(parent) {
  setObjectName(QStringLiteral("infos"));
  setWindowTitle(QStringLiteral("infos"));
  setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
  auto* layout = new QVBoxLayout(this);
  // Label1 to Label3 are found by name in onLoad, so renaming one here leaves findChild returning
  // null there.
  for (const char* name : {"Label1", "Label2", "Label3"}) layout->addWidget(makeLabel(this, name));
  layout->addStretch(1);
  QLabel* contact = makeLabel(this, "Label4");
  // No address but the program's own: its manual, installed with it, opened as F1 opens it.
  contact->setText(QStringLiteral("Documentation : <a href=\"manuel\">") +
                   QDir::toNativeSeparators(platform::manualFile()).toHtmlEscaped() + QStringLiteral("</a>"));
  // Rich text is needed for the anchor; its href is never followed, since linkActivated always
  // calls openManual.
  contact->setTextFormat(Qt::RichText);
  // The path is kept on one line, however long.
  contact->setWordWrap(false);
  // Makes the link usable by mouse and keyboard.
  contact->setTextInteractionFlags(Qt::TextBrowserInteraction);
  connect(contact, &QLabel::linkActivated, this, &openManual);
  layout->addWidget(contact);
  resize(560, 300);
}

void infos::onLoad() {
  findChild<QLabel*>(QStringLiteral("Label1"))
      ->setText(QStringLiteral(" Ce programme est destiné initialement à compléter les logiciels Orvaline et Lisebel."));
  findChild<QLabel*>(QStringLiteral("Label2"))
      ->setText(QStringLiteral(" Le programme est aussi capable d'exploiter  des  contenus d'autres bases au format "
                               ".mbd ou de constituer des bases à partir de listes diverses"));
  findChild<QLabel*>(QStringLiteral("Label3"))
      ->setText(QStringLiteral("La capacité du programme est fixée à 5000 fiches ,pour une utilisation sur un fichier "
                               " plus important, contactez l'auteur qui vous adressera une version adaptée à vos "
                               "besoins."));
}

}  // namespace app
