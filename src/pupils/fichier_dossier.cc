/*
 * Window that makes one group folder under the chosen destination. Inside it, each ticked pupil
 * gets a folder, an empty document, or a document inside a folder. The constructor lays out the
 * pupil picker, the mode and format options, the destination lists and the group name field, and
 * wires the create button. onLoad fills the picker and tidies the destination. createItems reads
 * the options and checks them, then hands a FolderRequest to makePupilItems, which reports through
 * a Tell that shows message boxes.
 */
#include "pupils/fichier_dossier.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "platform/accessibility.h"
#include "platform/drive_lists.h"
#include "platform/services.h"
#include "pupils/pupil_folders.h"
#include "pupils/pupil_picker.h"
#include "pupils/window_parts.h"

namespace pupils {

namespace {

// Radio buttons exclude only their siblings under the same parent, so the parent passed here
// decides which group a button belongs to.
QRadioButton* makeOption(QWidget* parent, const char* name, const QString& caption) {
  auto* option = new QRadioButton(caption, parent);
  option->setObjectName(QString::fromUtf8(name));
  return option;
}

}  // namespace

fichier_dossier::fichier_dossier(QWidget* parent) : app::Window(parent) {
  setObjectName(QStringLiteral("fichier_dossier"));
  setWindowTitle(QStringLiteral("créer des dossiers ou des fichiers"));
  picker = new PupilPicker({"Liste des élèves", "Cochez les élèves choisis", "Uitliser la base active",
                            "ouvrir un fichier texte", /*listHiddenAtLoad=*/true, /*keepGridLabels=*/true},
                           this);
  QLabel* heading = makeLabel(this, "titre", QStringLiteral("Créer un dossier ou un fichier pour chaque élève coché dans la liste"));
  QVBoxLayout* side = frameWindow(this, picker, heading);

  // The modes: none is chosen until the user chooses one.
  auto* modes = new QGroupBox(this);
  modes->setObjectName(QStringLiteral("modes"));
  auto* modeColumn = new QVBoxLayout(modes);
  Option1 = makeOption(modes, "Option1", QStringLiteral("Créer un dossier pour chaque élève"));
  Option2 = makeOption(modes, "Option2", QStringLiteral("créer un fichier texte pour chaque élève"));
  Option3 = makeOption(modes, "Option3", QStringLiteral("créer un fichier dans un dossier pour chaque élève"));
  for (QRadioButton* o : {Option1, Option2, Option3}) modeColumn->addWidget(o);
  side->addWidget(modes);

  // Frame1 is a separate parent, so its format buttons exclude each other but not the mode buttons
  // above; each group holds its own choice.
  Frame1 = new QGroupBox(this);
  Frame1->setObjectName(QStringLiteral("Frame1"));
  auto* formats = new QVBoxLayout(Frame1);
  Option4 = makeOption(Frame1, "Option4", QStringLiteral("format .txt"));
  Option5 = makeOption(Frame1, "Option5", QStringLiteral("format word"));
  Option6 = makeOption(Frame1, "Option6", QStringLiteral("format OpenOffice"));
  Option7 = makeOption(Frame1, "Option7", QStringLiteral("format Abiword"));
  for (QRadioButton* o : {Option4, Option5, Option6, Option7}) formats->addWidget(o);
  side->addWidget(Frame1);

  Label3 = makeLabel(this, "Label3", QStringLiteral("Destination"));
  std::tie(Drive1, Dir1) = makeDriveAndFolder(this, "Drive1", "Dir1");
  side->addWidget(Label3);
  side->addWidget(Drive1);
  side->addWidget(Dir1, 1);

  Label4 = makeLabel(this, "Label4", QStringLiteral("nom du dossier global"));
  Text1 = makeText(this, "Text1", QStringLiteral("Groupe N° 1"));
  side->addWidget(Label4);
  side->addWidget(Text1);
  // The label "Destination" stands above the drive list, the first of the two the keys reach.
  platform::describeBy(Drive1, QStringLiteral("Lecteur de destination"));
  Label3->setBuddy(Drive1);
  platform::describeBy(Dir1, QStringLiteral("Dossier de destination"));
  platform::describeBy(Text1, Label4);

  cr_dossier = makeGreenButton(this, "cr_dossier", QStringLiteral("Créer les dossiers ou les fichiers"));
  retour = makeReturnButton(this);
  side->addWidget(cr_dossier);
  side->addWidget(retour);

  connect(cr_dossier, &QPushButton::clicked, this, [this] { createItems(); });
  tidyWhenChosen(Dir1);
}

void fichier_dossier::onLoad() {
  picker->fillFromActiveBase();
  tidyDestination(Dir1);
}

void fichier_dossier::createItems() {
  platform::Services& ui = platform::services();
  // Each group's buttons are exclusive, so at most one test of each series applies. Mode stays
  // None when no mode is chosen.
  ItemMode mode = ItemMode::None;
  if (Option1->isChecked()) mode = ItemMode::Folder;
  if (Option2->isChecked()) mode = ItemMode::Document;
  if (Option3->isChecked()) mode = ItemMode::DocumentInFolder;
  QString extension;
  if (Option4->isChecked()) extension = QStringLiteral(".txt");
  if (Option5->isChecked()) extension = QStringLiteral(".doc");
  if (Option6->isChecked()) extension = QStringLiteral(".sxw");
  if (Option7->isChecked()) extension = QStringLiteral(".abw");
  // A format is required only when needsFormat says the mode needs one; otherwise an empty
  // extension goes on.
  if (needsFormat(mode) && extension.isEmpty()) {
    ui.messageBox(QStringLiteral("Choisissez un format de fichier : rien n'a été créé."));
    return;
  }
  if (Dir1->Path().isEmpty()) {
    ui.messageBox(QStringLiteral("Choisissez d'abord le dossier de destination : rien n'a été créé."));
    return;
  }
  // The lambda captures ui by reference and is used only during this call.
  const Tell tell = [&ui](const QString& text) { ui.messageBox(text); };
  // An empty name stops here; any message about the refused name is left to typedFolderName
  // through tell.
  const QString group = typedFolderName(Text1->text(), tell);
  if (group.isEmpty()) return;
  // The ticked labels are read at the click, so ticks changed after loading count.
  const FolderRequest request{childPath(Dir1->Path(), group), mode, extension, picker->tickedLabels()};
  const FolderOutcome outcome = makePupilItems(request, tell);
  // The folders just made show in the folder list, stopped or not.
  Dir1->Refresh();
  // Only a run that was not stopped shows the final summary, with its details as the expanded
  // part.
  if (!outcome.stopped) ui.detailedMessageBox(finalMessage(outcome), finalDetails(outcome));
}

}  // namespace pupils
