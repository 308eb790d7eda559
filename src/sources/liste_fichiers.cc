/*
 * Builds the folder file-list window and runs its four handlers. A change of the explored folder
 * reads that folder's file names through the hidden File1 into the shared records as a one-field
 * list, and shows them in List1. creer makes a new base from that list in the folder chosen in
 * Dir3. The base choice frame, opened by completer, appends the list to a table of a chosen base.
 * Each write that succeeds is recorded in writtenBase, which retour hands to the main window
 * through the shared state before swapping the windows.
 */
#include "sources/liste_fichiers.h"

#include <QDir>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include "app/extrac.h"
#include "app/shared_state.h"
#include "platform/accessibility.h"
#include "platform/drive_lists.h"
#include "platform/list_fill.h"
#include "platform/named.h"
#include "platform/services.h"
#include "sources/base_choice.h"
#include "sources/list_base.h"
#include "sources/text_list.h"
#include "platform/wine_paths.h"

namespace sources {

namespace {

using platform::named;

// The window title, also passed to mayPlaceNewBase when a new base is about to be placed.
const QString kCaption = QStringLiteral("Liste des fichiers d'un Dossier");

void tell(const QString& text, platform::Icon icon = platform::Icon::None) {
  platform::services().messageBox(text, {}, platform::Buttons::Ok, icon);
}

}  // namespace

liste_fichiers::liste_fichiers(QWidget* parent) : app::Window(parent) {
  setObjectName(QStringLiteral("liste_fichiers"));
  setWindowTitle(kCaption);

  Frame1 = named(new QGroupBox(QStringLiteral("Recherche du dossier à explorer"), this), "Frame1");
  Drive1 = named(new platform::DriveList(Frame1), "Drive1");
  Dir1 = named(new platform::FolderList(Frame1), "Dir1");
  File1 = named(new platform::FileList(Frame1), "File1");
  // File1 is never shown: fillList uses it only to read the folder's file names, which List1 then
  // displays.
  File1->hide();
  Label3 = named(new QLabel(QStringLiteral("Liste des fichiers du dossier"), Frame1), "Label3");
  List1 = named(new QListWidget(Frame1), "List1");
  // One line per item: measuring each of 5001 items would cost more than the load.
  List1->setUniformItemSizes(true);
  platform::pairDriveAndFolder(Drive1, Dir1);
  auto* f1 = new QGridLayout(Frame1);
  f1->addWidget(Drive1, 0, 0);
  f1->addWidget(Dir1, 1, 0);
  f1->addWidget(Label3, 0, 1);
  f1->addWidget(List1, 1, 1);
  f1->setColumnStretch(1, 1);

  Frame3 = named(new QGroupBox(QStringLiteral("Création d'une base avec les données de la liste"), this), "Frame3");
  Drive3 = named(new platform::DriveList(Frame3), "Drive3");
  Dir3 = named(new platform::FolderList(Frame3), "Dir3");
  Label1 = named(new QLabel(QStringLiteral("Nom de la base de données à créer"), Frame3), "Label1");
  Text1 = named(new QLineEdit(QStringLiteral("liste fichiers.mdb"), Frame3), "Text1");
  Text2 = named(new QLineEdit(Frame3), "Text2");
  Text2->setPlaceholderText(QStringLiteral("chemin de la base créée"));
  creer = named(new QPushButton(QStringLiteral("Créer la nouvelle  base"), Frame3), "creer");
  creer->setStyleSheet(QStringLiteral("QPushButton { background-color: #00C000; color: black; padding: 6px; }"));
  completer = named(new QPushButton(QStringLiteral("Compléter une base existante"), Frame3), "compléter");
  platform::pairDriveAndFolder(Drive3, Dir3);
  auto* f3 = new QGridLayout(Frame3);
  f3->addWidget(Drive3, 0, 0);
  // Dir3 spans rows 1 to 5 of the first column, beside the name, the two buttons and the
  // stretching row 5, so the folder list takes the frame's spare height.
  f3->addWidget(Dir3, 1, 0, 5, 1);
  f3->addWidget(Label1, 0, 1);
  f3->addWidget(Text1, 1, 1);
  // The path of the new base takes the frame's whole width.
  f3->addWidget(Text2, 6, 0, 1, 2);
  f3->addWidget(creer, 3, 1);
  f3->addWidget(completer, 4, 1);
  f3->setRowStretch(5, 1);
  f3->setColumnStretch(1, 1);

  Frame4 = new BaseChoiceFrame({.caption = QStringLiteral("Choix de la base à compléter"),
                                .background = QStringLiteral("#FFFFC0"),
                                .baseLabel = {},
                                .tableLabel = QStringLiteral("Nom de la Table "),
                                .tableDefault = {},
                                .withCancel = false},
                               this);
  retour = named(new QPushButton(QStringLiteral("retour"), this), "retour");
  platform::describeBy(List1, Label3);
  platform::describeBy(Text1, Label1);
  platform::describeBy(Text2, QStringLiteral("Chemin de la nouvelle base"));
  platform::describeBy(Drive1, QStringLiteral("Lecteur du dossier à explorer"));
  platform::describeBy(Dir1, QStringLiteral("Dossier à explorer"));
  platform::describeBy(Drive3, QStringLiteral("Lecteur de la nouvelle base"));
  platform::describeBy(Dir3, QStringLiteral("Dossier de la nouvelle base"));

  auto* layout = new QGridLayout(this);
  layout->addWidget(Frame1, 0, 0, 1, 2);
  layout->addWidget(Frame3, 1, 0);
  layout->addWidget(Frame4, 1, 1);
  layout->addWidget(retour, 2, 0, Qt::AlignLeft);
  layout->setColumnStretch(0, 1);
  layout->setColumnStretch(1, 1);
  layout->setRowStretch(0, 1);
  // At least 900 by 680, and larger when the layout's size hint asks for more.
  resize(QSize(900, 680).expandedTo(sizeHint()));
  centre();

  connect(Dir1, &platform::FolderList::Change, this, [this] { fillList(); });
  // destFolder follows Dir3, so createBase builds its path from the folder last chosen; onLoad
  // seeds it for when Dir3 never changes.
  connect(Dir3, &platform::FolderList::Change, this, [this] { destFolder = Dir3->Path(); });
  connect(creer, &QPushButton::clicked, this, [this] { createBase(); });
  // completer only shows the base choice frame; the append itself starts from that frame's
  // lancer_export button.
  connect(completer, &QPushButton::clicked, Frame4, &QWidget::show);
  connect(Frame4->lancer_export, &QPushButton::clicked, this, [this] { completeBase(); });
  connect(retour, &QPushButton::clicked, this, [this] { goBack(); });
}

void liste_fichiers::onLoad() { destFolder = Dir3->Path(); }

void liste_fichiers::fillList() {
  // When the folder cannot be listed, the previous list, List1 and the shared records stay as they
  // were.
  if (!platform::listFolderFiles(*Drive1, *Dir1, *File1)) return;
  QStringList names;
  for (int i = 0; i < File1->ListCount(); ++i) names << File1->List(i);
  // Replaces the shared records with the names, each in field 0 of its row with lastFieldIndex 1;
  // names past 5001 are only counted, for the capacity message.
  const ListLoad loaded = loadNameList(names);
  platform::fillList(List1, loaded.items);
  const QString capacity = loaded.capacityMessage();
  if (!capacity.isEmpty()) tell(capacity, platform::Icon::Exclamation);
}

void liste_fichiers::createBase() {
  // A name of blanks only is refused before any path is built.
  if (Text1->text().trimmed().isEmpty()) {
    tell(QStringLiteral("Indiquez le nom de la base de données à créer."), platform::Icon::Exclamation);
    return;
  }
  const QString name = newBaseName(Text1->text());
  // The base name is joined to destFolder: Text1 "fichiers" in folder D gives D/fichiers.mdb.
  const QString targetBase = QDir(destFolder).filePath(name);
  // When mayPlaceNewBase returns false, nothing is written and Text3 and Text2 are left untouched.
  if (!mayPlaceNewBase(targetBase, kCaption)) return;
  Frame4->Text3->setText(name);
  Text2->setText(platform::dosPath(targetBase));
  Text2->setCursorPosition(0);
  // Text3 and Text2 are set before this attempt, so they show the name and path even when the
  // creation fails.
  const WriteOutcome outcome = createListBase(targetBase);
  if (!outcome.complete) {
    tell(outcome.message, platform::Icon::Exclamation);
    return;
  }
  // Only a base that was written whole is recorded for handing back.
  writtenBase = targetBase;
  Frame4->hide();
  // The new base shows in the base choice when that frame looks at the same folder.
  Frame4->File2->Refresh();
  const QString shown = platform::dosPath(targetBase);
  tell(QStringLiteral("Exportation effectuée dans la base ") + shown);
  tell(QStringLiteral("La base ") + shown + QStringLiteral(" est créée, elle contient vos données."));
}

void liste_fichiers::completeBase() {
  const QString targetBase = Frame4->chosenBase();
  Frame4->Text3->setText(platform::dosPath(targetBase));
  // The table typed in Text4 becomes the shared table name that writeListRecords appends to. It
  // stays set after a failed write until goBack resets it.
  app::shared().activeBase.tableName = Frame4->Text4->text();
  const WriteOutcome outcome = writeListRecords(targetBase);
  if (!outcome.complete) {
    tell(outcome.message);
    return;
  }
  writtenBase = targetBase;
  Frame4->hide();
  tell(QStringLiteral("Exportation effectuée dans la base ") + platform::dosPath(targetBase));
}

void liste_fichiers::goBack() {
  app::SharedState& s = app::shared();
  // This is the last base this window wrote, or an empty path when none was written while it was
  // loaded.
  s.handOverPath = writtenBase;
  // The shared base is left at table1 with lastFieldIndex 1, whatever list or table was used here.
  s.activeBase.tableName = QStringLiteral("table1");
  s.activeBase.lastFieldIndex = 1;
  app::windows().hide<liste_fichiers>();
  app::windows().show<app::extrac>();
}

}  // namespace sources
