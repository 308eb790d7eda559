#include "pupils/MILLEMOTS.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "jet/util/error.h"
#include "platform/accessibility.h"
#include "platform/drive_lists.h"
#include "platform/services.h"
#include "pupils/group_files.h"
#include "pupils/pupil_picker.h"
#include "pupils/window_parts.h"

namespace pupils {

MILLEMOTS::MILLEMOTS(QWidget* parent) : app::Window(parent) {
  setObjectName(QStringLiteral("MILLEMOTS"));
  setWindowTitle(QStringLiteral("exporter vers 1000 mots"));
  picker = new PupilPicker({"Liste des élèves ", "Cochez les élèves à inscrire dans 1000 mots", kBaseMenu, kTextMenu,
                            /*listHiddenAtLoad=*/false, /*keepGridLabels=*/true},
                           this);
  Label5 = makeLabel(this, "Label5", QStringLiteral("Exportation vers le logiciel \"1000 Mots\""));
  QVBoxLayout* side = frameWindow(this, picker, Label5);

  Label3 = makeLabel(this, "Label3",
                     QStringLiteral("Choisissez le répertoire de destination (par défaut c'est à :C:\\educampa\\_groupes)"));
  std::tie(Drive1, Dir1) = makeDriveAndFolder(this, "Drive1", "Dir1");
  File1 = makeFileList(this, "File1");
  Text1 = makeText(this, "Text1", QStringLiteral("groupe10"));
  Text1->hide();
  Label6 = makeLabel(this, "Label6", QStringLiteral("Choisissez un nom pour ce groupe"));
  Text2 = makeText(this, "Text2", QString());
  Text2->setPlaceholderText(QStringLiteral("nom du groupe"));
  cr_fichier = makeGreenButton(this, "cr_fichier", QStringLiteral("Créer la liste d'élèves dans 1000 mots"));
  retour = makeReturnButton(this);
  side->addWidget(Label3);
  side->addWidget(Drive1);
  side->addWidget(Dir1, 2);
  side->addWidget(File1, 1);
  side->addWidget(Label6);
  side->addWidget(Text2);
  side->addWidget(cr_fichier);
  side->addWidget(retour);
  platform::describeBy(Drive1, QStringLiteral("Lecteur de destination"));
  platform::describeBy(Dir1, Label3);
  platform::describeBy(File1, QStringLiteral("Groupes existants"));
  platform::describeBy(Text1, Label6);
  platform::describeBy(Text2, Label6);

  connect(Dir1, &platform::FolderList::Change, this, [this] { folderChanged(); });
  connect(cr_fichier, &QPushButton::clicked, this, [this] { createGroup(); });
  // The file list opens on the folder list's folder, and the stem follows its groups from the
  // start, so that a group made at once does not meet an older one.
  if (!Dir1->Path().isEmpty()) {
    try {
      File1->setPath(Dir1->Path());
      proposeStem();
    } catch (const jet::Error&) {
      // Nothing to list: the list stays empty until the user picks a folder.
    }
  }
}

void MILLEMOTS::onLoad() {
  picker->fillFromActiveBase();
  // The groups listed are those a crash left whole: tidied first, then listed again.
  tidyDestination(Dir1);
  if (File1->Path().isEmpty()) return;
  File1->Refresh();
  proposeStem(/*keepTypedName=*/true);
}

void MILLEMOTS::folderChanged() {
  tidyDestination(Dir1);
  if (!platform::listFolderFiles(*Drive1, *Dir1, *File1)) return;
  proposeStem();
}

void MILLEMOTS::proposeStem(bool keepTypedName) {
  QStringList names;
  for (int i = 0; i < File1->ListCount(); ++i) names << File1->List(i);
  const QString stem = nextGroupStem(names);
  // A group name the user typed stays; one that was only the proposed stem follows it.
  if (!keepTypedName || Text2->text() == Text1->text()) Text2->setText(stem);
  Text1->setText(stem);
}

void MILLEMOTS::createGroup() {
  platform::Services& ui = platform::services();
  const QStringList labels = picker->tickedLabels();
  if (labels.isEmpty()) {
    ui.messageBox(QString::fromUtf8(kNoPupilTicked));
    return;
  }
  if (Dir1->Path().isEmpty()) {
    ui.messageBox(QStringLiteral("Choisissez d'abord le dossier de destination."));
    return;
  }
  const GroupFiles files = groupFiles(Dir1->Path(), Text1->text());
  const bool write = !groupFilesExist(files) ||
                     ui.messageBox(replaceGroupQuestion(Text1->text()), {}, platform::Buttons::YesNoDefaultNo,
                                   platform::Icon::Question) == platform::kYes;
  const QString error = write ? writeGroupFiles(files, labels, Text2->text()) : QString();
  // The folder's files as they are now, and the number after its highest group: after a
  // creation, or after a refusal to replace files that appeared since the folder was listed.
  File1->Refresh();
  proposeStem(/*keepTypedName=*/true);
  if (write) ui.messageBox(error.isEmpty() ? QString::fromUtf8(kGroupCreated) : error);
}

}  // namespace pupils
