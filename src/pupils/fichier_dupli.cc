/*
 * Window that duplicates one chosen file into a destination folder, one copy per ticked pupil. The
 * source side is a drive list, a folder list and a file list. Clicking a file fills the name field
 * and proposes its stem as the prefix of the copies. duplicate checks the choices, asks planCopies
 * for the targets, and asks once whether to replace files already there. It then runs
 * copyForPupils and appends the copies made to List2, which stays hidden until the first run.
 */
#include "pupils/fichier_dupli.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include "platform/accessibility.h"
#include "platform/drive_lists.h"
#include "platform/list_fill.h"
#include "platform/services.h"
#include "pupils/duplication.h"
#include "pupils/pupil_picker.h"
#include "pupils/window_parts.h"

namespace pupils {

fichier_dupli::fichier_dupli(QWidget* parent) : app::Window(parent) {
  setObjectName(QStringLiteral("fichier_dupli"));
  setWindowTitle(QStringLiteral("dupliquer un fichier"));
  picker = new PupilPicker({"Liste des élèves", "Cochez les élèves choisis", kBaseMenu, kTextMenu,
                            /*listHiddenAtLoad=*/false, /*keepGridLabels=*/true},
                           this);
  QLabel* heading = makeLabel(this, "titre", QStringLiteral("Dupliquer un fichier pour chaque élément coché dans la liste"));
  QVBoxLayout* side = frameWindow(this, picker, heading);

  Frame2 = new QGroupBox(QStringLiteral("Fichier à dupliquer"), this);
  Frame2->setObjectName(QStringLiteral("Frame2"));
  auto* source = new QVBoxLayout(Frame2);
  std::tie(Drive1, Dir1) = makeDriveAndFolder(Frame2, "Drive1", "Dir1");
  File1 = makeFileList(Frame2, "File1");
  source->addWidget(Drive1);
  source->addWidget(Dir1, 1);
  source->addWidget(File1, 1);
  side->addWidget(Frame2, 2);

  Frame1 = new QGroupBox(this);
  Frame1->setObjectName(QStringLiteral("Frame1"));
  auto* names = new QGridLayout(Frame1);
  Label6 = makeLabel(Frame1, "Label6", QStringLiteral("Fichier"));
  Text2 = makeText(Frame1, "Text2", QString());
  Text2->setPlaceholderText(QStringLiteral("nom du fichier choisi"));
  Label7 = makeLabel(Frame1, "Label7", QStringLiteral("Préfixe"));
  Text3 = makeText(Frame1, "Text3", QString());
  Text3->setPlaceholderText(QStringLiteral("début du nom des copies"));
  names->addWidget(Label6, 0, 0);
  names->addWidget(Text2, 0, 1);
  names->addWidget(Label7, 1, 0);
  names->addWidget(Text3, 1, 1);
  side->addWidget(Frame1);

  Label3 = makeLabel(this, "Label3", QStringLiteral("destination"));
  std::tie(Drive2, Dir2) = makeDriveAndFolder(this, "Drive2", "Dir2");
  side->addWidget(Label3);
  side->addWidget(Drive2);
  side->addWidget(Dir2, 1);

  cr_fichier = makeGreenButton(this, "cr_fichier", QStringLiteral("Lancer la duplication"));
  side->addWidget(cr_fichier);
  Label4 = makeLabel(this, "Label4", QStringLiteral("Les fichiers suivants ont été créés : "));
  List2 = new QListWidget(this);
  List2->setObjectName(QStringLiteral("List2"));
  List2->hide();
  side->addWidget(Label4);
  side->addWidget(List2, 1);
  retour = makeReturnButton(this);
  side->addWidget(retour);
  platform::describeBy(File1, QStringLiteral("Fichiers du dossier"));
  platform::describeBy(Text2, Label6);
  platform::describeBy(Text3, Label7);
  platform::describeBy(Drive1, QStringLiteral("Lecteur du fichier à dupliquer"));
  platform::describeBy(Dir1, QStringLiteral("Dossier du fichier à dupliquer"));
  // The label "destination" stands above the drive list, the first of the two the keys reach.
  platform::describeBy(Drive2, QStringLiteral("Lecteur de destination"));
  Label3->setBuddy(Drive2);
  platform::describeBy(Dir2, QStringLiteral("Dossier de destination"));
  platform::describeBy(List2, Label4);

  // Changing the source folder relists its files; clicking a file fills the name and prefix
  // fields.
  connect(Dir1, &platform::FolderList::Change, this, [this] { listFiles(); });
  connect(File1, &platform::FileList::Click, this, [this] { chooseFile(); });
  connect(cr_fichier, &QPushButton::clicked, this, [this] { duplicate(); });
  tidyWhenChosen(Dir2);
  // Lists the source folder's files at once when the folder list starts on a folder.
  listFiles();
}

void fichier_dupli::onLoad() {
  picker->fillFromActiveBase();
  tidyDestination(Dir2);
}

// With no source folder there is nothing to list, and File1 keeps what it shows.
void fichier_dupli::listFiles() {
  if (Dir1->Path().isEmpty()) return;
  platform::listFolderFiles(*Drive1, *Dir1, *File1);
}

void fichier_dupli::chooseFile() {
  const QString name = File1->FileName();
  Text2->setText(name);
  // The prefix starts as the stem of the chosen name: "fiche.doc" gives "fiche", so copies become
  // "fiche_<label>.doc". The user may edit it before duplicating.
  Text3->setText(splitFileName(name).stem);
}

void fichier_dupli::duplicate() {
  platform::Services& ui = platform::services();
  if (File1->FileName().isEmpty()) {
    ui.messageBox(QStringLiteral("Choisissez d'abord, dans la liste des fichiers, le fichier à dupliquer."));
    return;
  }
  if (Dir2->Path().isEmpty()) {
    ui.messageBox(QStringLiteral("Choisissez d'abord le dossier de destination."));
    return;
  }
  // The prefix is read from Text3 as the user left it, and the source path from File1's current
  // file.
  const DuplicationPlan plan = planCopies(File1->filePath(), Dir2->Path(), Text3->text(), picker->tickedLabels());
  if (!plan.error.isEmpty()) {
    ui.messageBox(plan.error);
    return;
  }
  bool replace = false;
  // The question comes only when files are already there; with none, replace stays false and
  // nothing existing is at stake.
  if (plan.existing > 0)
    replace = ui.messageBox(replaceQuestion(plan.existing), {}, platform::Buttons::YesNoDefaultNo,
                            platform::Icon::Question) == platform::kYes;
  const DuplicationOutcome outcome = copyForPupils(plan, replace);
  QStringList made;
  // List2 keeps the lines of earlier runs: they are read back and the new copies appended, so the
  // list grows across runs in this window.
  for (int i = 0; i < List2->count(); ++i) made << List2->item(i)->text();
  platform::fillList(List2, made + outcome.made);
  // The list is shown after every run, even one that made no copy.
  List2->setVisible(true);
  // Skipped pupils are reported after the list is updated, so the copies made are already visible
  // behind the message.
  if (!outcome.error.isEmpty()) ui.detailedMessageBox(outcome.error, outcome.details);
}

}  // namespace pupils
