/*
 * Window that exports the ticked pupils into a class folder. The constructor places a PupilPicker
 * beside a drive and folder chooser and a name field. onLoad fills the picker from the active base
 * and tidies the destination. createClass checks the destination, makes the typed name safe, and
 * passes the joined path and the ticked labels to makeClassFolder. It then refreshes the folder
 * list and reports the outcome.
 */
#include "pupils/jpj_liste.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "platform/accessibility.h"
#include "platform/drive_lists.h"
#include "platform/services.h"
#include "pupils/class_folder.h"
#include "pupils/pupil_picker.h"
#include "pupils/window_parts.h"

namespace pupils {

jpj_liste::jpj_liste(QWidget* parent) : app::Window(parent) {
  setObjectName(QStringLiteral("jpj_liste"));
  setWindowTitle(QStringLiteral("exporter vers Jecoutepuisjecris"));
  // The labels of the main window's list are built again from DataGrid at creation.
  picker = new PupilPicker({"Liste des élèves ", "Cochez les élèves à inscrire dans JPJ", kBaseMenu, kTextMenu,
                            /*listHiddenAtLoad=*/false, /*keepGridLabels=*/false},
                           this);
  Label5 = makeLabel(this, "Label5", QStringLiteral("Exportation vers le logiciel \" J'écoute puis  j'écris\""));
  // frameWindow returns the side column; the destination widgets are added to it below.
  QVBoxLayout* side = frameWindow(this, picker, Label5);

  Label3 = makeLabel(this, "Label3",
                     QStringLiteral("Choisissez le répertoire de destination (par défaut c'est à "
                                    ":C:\\zudurudi\\jecoutepuisjecris\\_bilans )"));
  std::tie(Drive1, Dir1) = makeDriveAndFolder(this, "Drive1", "Dir1");
  Label4 = makeLabel(this, "Label4", QStringLiteral("Nommez la classe ou le groupe "));
  Text1 = makeText(this, "Text1", QStringLiteral("Groupe N° 1"));
  cr_dossier = makeGreenButton(this, "cr_dossier", QStringLiteral("Créer la liste d'élèves dans J'écoutepuisjecris"));
  retour = makeReturnButton(this);
  side->addWidget(Label3);
  side->addWidget(Drive1);
  // The stretch factor 1 gives the folder list the spare height of the column.
  side->addWidget(Dir1, 1);
  side->addWidget(Label4);
  side->addWidget(Text1);
  side->addWidget(cr_dossier);
  side->addWidget(retour);
  platform::describeBy(Drive1, QStringLiteral("Lecteur de destination"));
  platform::describeBy(Dir1, Label3);
  platform::describeBy(Text1, Label4);

  connect(cr_dossier, &QPushButton::clicked, this, [this] { createClass(); });
  tidyWhenChosen(Dir1);
}

void jpj_liste::onLoad() {
  picker->fillFromActiveBase();
  tidyDestination(Dir1);
}

void jpj_liste::createClass() {
  platform::Services& ui = platform::services();
  // Checking the destination before the name means nothing is made, and no name message is shown,
  // without a folder.
  if (Dir1->Path().isEmpty()) {
    ui.messageBox(QStringLiteral("Choisissez d'abord le dossier de destination."));
    return;
  }
  const Tell tell = [&ui](const QString& text) { ui.messageBox(text); };
  const QString name = typedFolderName(Text1->text(), tell);
  // typedFolderName has already told the user why the name was refused.
  if (name.isEmpty()) return;
  const ClassResult result = makeClassFolder(childPath(Dir1->Path(), name), picker->tickedLabels(), tell);
  // The class folder just made shows in the folder list.
  Dir1->Refresh();
  // Only FolderExisted and Created add a message here; any other outcome adds none.
  if (result.outcome == ClassOutcome::FolderExisted) ui.messageBox(QString::fromUtf8(kClassFolderExists));
  if (result.outcome == ClassOutcome::Created) ui.detailedMessageBox(classFinalMessage(result), classFinalDetails(result));
}

}  // namespace pupils
