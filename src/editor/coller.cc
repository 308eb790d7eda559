/*
 * Builds the paste window: five mutually exclusive options, each tied to a template document in
 * the program's folder. A button hands the ticked template to the platform shell so the list
 * already on the clipboard can be pasted into it. templatePath() maps the ticked option to its
 * file. openChosenApplication() checks that an option is ticked and that the file exists, warns
 * that the document is read-only, and only then opens it. The back button hides this window
 * through the window registry.
 */
#include "editor/coller.h"

#include <QButtonGroup>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "platform/program_folder.h"
#include "platform/services.h"
#include "platform/wine_paths.h"

namespace editor {

namespace {

// Makes a radio button parented to the window, with its object name set from an ASCII literal like
// every other control's name here.
QRadioButton* option(QWidget* parent, const char* name, const QString& caption) {
  auto* b = new QRadioButton(caption, parent);
  b->setObjectName(QString::fromLatin1(name));
  return b;
}

}  // namespace

coller::coller(QWidget* parent) : app::Window(parent) {
  setObjectName(QStringLiteral("coller"));
  setWindowTitle(QStringLiteral("coller dans une autre application "));

  Label1 = new QLabel(QStringLiteral("Cocher l'application choisie pour le collage "), this);
  Label1->setObjectName(QStringLiteral("Label1"));
  word = option(this, "word", QStringLiteral("Word"));
  excel = option(this, "excel", QStringLiteral("Excel"));
  OO_texte = option(this, "OO_texte", QStringLiteral("Open Office Texte"));
  OO_calc = option(this, "OO_calc", QStringLiteral("Open Office Calc"));
  bloc_note = option(this, "bloc_note", QStringLiteral("Bloc-Note"));

  // One group, so that ticking one option unticks the others; none is ticked at first.
  options_ = new QButtonGroup(this);
  // One group, so ticking one option unticks the others.
  for (QRadioButton* b : {word, excel, OO_texte, OO_calc, bloc_note}) options_->addButton(b);

  Command1 = new QPushButton(QStringLiteral("Ouvrir l'application choisie puis  \"coller\""), this);
  Command1->setObjectName(QStringLiteral("Command1"));
  Command1->setToolTip(QStringLiteral(
      "Cliquer sur ce bouton pour ouvrir l'application , puis coller le contenu du presse papier"));
  retour = new QPushButton(QStringLiteral("retour"), this);
  retour->setObjectName(QStringLiteral("retour"));

  auto* layout = new QVBoxLayout(this);
  layout->addWidget(Label1);
  auto* choices = new QVBoxLayout;
  choices->setContentsMargins(24, 4, 0, 8);
  // The options appear in the same order that templatePath() tests them, indented under the
  // caption.
  for (QRadioButton* b : {word, excel, OO_texte, OO_calc, bloc_note}) choices->addWidget(b);
  layout->addLayout(choices);
  auto* buttons = new QHBoxLayout;
  buttons->addWidget(Command1);
  buttons->addStretch();
  buttons->addWidget(retour);
  layout->addLayout(buttons);
  adjustSize();
  centre();

  connect(Command1, &QPushButton::clicked, this, [this] { openChosenApplication(); });
  // Going back only hides this window; the main window and the clipboard are left as they are.
  connect(retour, &QPushButton::clicked, this, [] { app::windows().hide<coller>(); });
}

QString coller::templatePath() const {
  // Tested in this order, as the options are laid out.
  const std::pair<const QRadioButton*, const char*> templates[] = {
      {word, "doc_word.doc"},
      {excel, "doc_excel.xls"},
      {OO_texte, "doc_OO_texte.sxw"},
      {OO_calc, "doc_OO_calc.sxc"},
      {bloc_note, "doc.txt"},
  };
  // Returns the first ticked option's file. Example: with OO_calc ticked, the loop passes word,
  // excel and OO_texte, then returns programFile("doc_OO_calc.sxc"). With nothing ticked it falls
  // through to an empty string, which openChosenApplication() reads as no choice.
  for (const auto& [button, name] : templates)
    if (button->isChecked()) return platform::programFile(QString::fromLatin1(name));
  return {};
}

void coller::openChosenApplication() {
  platform::Services& ui = platform::services();
  const QString path = templatePath();
  // Without a choice the shell would be asked to open nothing (or the program's folder).
  if (path.isEmpty()) {
    ui.messageBox(QStringLiteral("Cochez d'abord l'application choisie pour le collage."), {},
                  platform::Buttons::Ok, platform::Icon::Exclamation);
    return;
  }
  // The shell says nothing when a document is missing; the user would wait for nothing.
  if (!QFileInfo(path).isFile()) {
    ui.messageBox(QStringLiteral("Le document modèle est introuvable :\n%1").arg(platform::dosPath(path)), {},
                  platform::Buttons::Ok, platform::Icon::Exclamation);
    return;
  }
  // The user is warned before the shell call because the template is opened as it is, so what is
  // pasted must be saved under another name to be kept.
  ui.messageBox(QStringLiteral(
      "Le document qui va s'ouvrir est en lecture seule, réenregistrez-le sous un autre nom pour "
      "pouvoir y coller vos données"));
  ui.shellOpen(path);
}

}  // namespace editor
