/*
 * Builds and runs the text-list window. The user picks a file in Frame1 and a separator in Frame2,
 * and chargement reads the file with loadTextList into List1, listItems and the Tableau preview.
 * creer writes a new base named after the list through createListBase. completer shows Frame4,
 * whose lancer_export adds the records to the chosen base through writeListRecords. Each success
 * records writtenBase. retour passes writtenBase and the widest line to the shared state and only
 * hides the window, so its fields survive until it is unloaded.
 */
#include "sources/fichier_texte.h"

#include <QAction>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "app/commands.h"
#include "app/extrac.h"
#include "app/shared_state.h"
#include "editor/flex_grid.h"
#include "platform/accessibility.h"
#include "platform/drive_lists.h"
#include "platform/file_error.h"
#include "platform/keyboard.h"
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

// Used both as the window title and as the caption of the replace-file question.
const QString kCaption = QStringLiteral("Liste à partir d'un fichier texte");

// Each message box has an empty title and a single Ok button.
void tell(const QString& text, platform::Icon icon = platform::Icon::None) {
  platform::services().messageBox(text, {}, platform::Buttons::Ok, icon);
}

}  // namespace

Fichier_texte::Fichier_texte(QWidget* parent) : app::Window(parent) {
  setObjectName(QStringLiteral("Fichier_texte"));
  setWindowTitle(kCaption);

  menus = named(new QMenuBar(this), "menus");
  mnuBE2 = menus->addAction(QStringLiteral("exporter vers Base élèves"));
  mnuBE2->setObjectName(QStringLiteral("mnuBE2"));

  Frame1 = named(new QGroupBox(QStringLiteral("Recherche de la liste"), this), "Frame1");
  Drive1 = named(new platform::DriveList(Frame1), "Drive1");
  Dir1 = named(new platform::FolderList(Frame1), "Dir1");
  File1 = named(new platform::FileList(Frame1), "File1");
  platform::pairDriveAndFolder(Drive1, Dir1);
  auto* f1 = new QGridLayout(Frame1);
  f1->addWidget(Drive1, 0, 0);
  f1->addWidget(Dir1, 1, 0);
  f1->addWidget(File1, 0, 1, 2, 1);

  Text1 = named(new QLineEdit(this), "Text1");
  Text1->setPlaceholderText(QStringLiteral("chemin de la liste choisie"));

  Frame2 = named(new QGroupBox(QStringLiteral("Liste choisie"), this), "Frame2");
  Label1 = named(new QLabel(QStringLiteral("Cochez le type de liste :"), Frame2), "Label1");
  Option1 = named(new QRadioButton(QStringLiteral("Séparateur  \";\""), Frame2), "Option1");
  Option2 = named(new QRadioButton(QStringLiteral("Séparateur \"espace\""), Frame2), "Option2");
  Option3 = named(new QRadioButton(QStringLiteral("Autre Caractère"), Frame2), "Option3");
  Text5 = named(new QLineEdit(Frame2), "Text5");
  Text5->setMaximumWidth(60);
  // Text5 appears when Option3 is clicked and is not hidden again by this window.
  Text5->hide();
  auto* f2 = new QVBoxLayout(Frame2);
  f2->addWidget(Label1);
  f2->addWidget(Option1);
  f2->addWidget(Option2);
  auto* other = new QHBoxLayout;
  other->addWidget(Option3);
  other->addWidget(Text5);
  other->addStretch();
  f2->addLayout(other);

  chargement = named(new QPushButton(QStringLiteral("Chargement des données"), this), "chargement");
  chargement->setStyleSheet(QStringLiteral("QPushButton { background-color: #00C000; color: black; padding: 6px; }"));
  List1 = named(new QListWidget(this), "List1");
  List1->setMinimumWidth(320);
  // One line per item: measuring each of 5001 items would cost more than the load.
  List1->setUniformItemSizes(true);
  Tableau = named(new editor::FlexGrid(this), "Tableau");

  Frame3 = named(new QGroupBox(QStringLiteral("Résultat"), this), "Frame3");
  creer = named(new QPushButton(QStringLiteral("Créer une nouvelle  base"), Frame3), "creer");
  completer = named(new QPushButton(QStringLiteral("Compléter une base existante"), Frame3), "compléter");
  auto* f3 = new QVBoxLayout(Frame3);
  f3->addWidget(creer);
  f3->addWidget(completer);

  // withCancel is set here, so Frame4->annuler exists and can be placed in the tab order below.
  Frame4 = new BaseChoiceFrame({.caption = {},
                                .background = QStringLiteral("#E0E0E0"),
                                .baseLabel = QStringLiteral("Exportation vers :"),
                                .tableLabel = QStringLiteral("Indiquez le nom de la table"),
                                .tableDefault = QStringLiteral("table1"),
                                .withCancel = true},
                               this);
  retour = named(new QPushButton(QStringLiteral("retour"), this), "retour");
  platform::describeBy(Drive1, QStringLiteral("Lecteur de la liste"));
  platform::describeBy(Dir1, QStringLiteral("Dossier de la liste"));
  platform::describeBy(Text1, QStringLiteral("Fichier de la liste"));
  platform::describeBy(Text5, QStringLiteral("Autre Caractère"));
  platform::describeBy(List1, QStringLiteral("Éléments de la liste"));
  platform::describeBy(Tableau, QStringLiteral("Aperçu des champs"));

  auto* layout = new QGridLayout(this);
  layout->setMenuBar(menus);
  auto* left = new QVBoxLayout;
  left->addWidget(Frame1, 2);
  left->addWidget(Text1);
  left->addWidget(Frame2);
  left->addWidget(chargement);
  left->addWidget(Frame3);
  left->addWidget(retour);
  layout->addLayout(left, 0, 0, 2, 1);
  layout->addWidget(List1, 0, 1);
  layout->addWidget(Frame4, 0, 2);
  layout->addWidget(Tableau, 1, 1, 1, 2);
  layout->setColumnStretch(1, 1);
  layout->setColumnStretch(2, 1);
  layout->setRowStretch(1, 1);
  // At least the layout's size hint, so the controls are never squeezed below what they ask for.
  resize(QSize(1180, 720).expandedTo(sizeHint()));
  centre();
  // The left column from top to bottom, then the list, the base choice and the preview.
  platform::setTabOrder({Drive1, Dir1, File1, Text1, Option1, Option2, Option3, Text5, chargement, creer, completer,
                         retour, List1, Frame4->Drive2, Frame4->Dir2, Frame4->File2, Frame4->Text3, Frame4->Text4,
                         Frame4->lancer_export, Frame4->annuler, Tableau});

  connect(Dir1, &platform::FolderList::Change, this, [this] { folderChanged(); });
  connect(File1, &platform::FileList::Click, this, [this] {
    // A click stores the full file path; Text1 shows it in DOS form.
    listPath = File1->filePath();
    Text1->setText(platform::dosPath(listPath));
  });
  connect(Option3, &QRadioButton::clicked, Text5, &QWidget::show);
  // Typing in Text5 updates separator at once, whichever option is checked; load() still overrides
  // it for Option1 and Option2.
  connect(Text5, &QLineEdit::textChanged, this, [this](const QString& text) { separator = text; });
  connect(chargement, &QPushButton::clicked, this, [this] { load(); });
  connect(creer, &QPushButton::clicked, this, [this] { createBase(); });
  connect(completer, &QPushButton::clicked, Frame4, &QWidget::show);
  // A folder change in the base choice leaves no base named.
  connect(Frame4->Dir2, &platform::FolderList::Change, this, [this] { Frame4->Text3->setText(Frame4->File2->FileName()); });
  connect(Frame4->lancer_export, &QPushButton::clicked, this, [this] { completeBase(); });
  connect(retour, &QPushButton::clicked, this, [this] { goBack(); });
  connect(mnuBE2, &QAction::triggered, this, [this] { openBaseEleves(); });
}

void Fichier_texte::showEvent(QShowEvent* event) {
  // The Base élèves export is reachable only where that subsystem is installed.
  mnuBE2->setEnabled(app::hasCommand(QStringLiteral("base_eleve_2")));
  app::Window::showEvent(event);
}

void Fichier_texte::folderChanged() {
  platform::listFolderFiles(*Drive1, *Dir1, *File1);
  // After a refill, listPath and Text1 take whatever name File1 holds, not a full path as a click
  // gives.
  listPath = File1->FileName();
  Text1->setText(platform::dosPath(listPath));
}

void Fichier_texte::load() {
  // With no file chosen, nothing is read and List1 keeps its earlier items.
  if (listPath.isEmpty()) {
    tell(QStringLiteral("Aucun fichier n'est choisi : choisissez la liste dans « Recherche de la liste ». La liste "
                        "déjà chargée est conservée."),
         platform::Icon::Exclamation);
    return;
  }
  if (Option1->isChecked()) {
    separator = QStringLiteral(";");
  } else if (Option2->isChecked()) {
    separator = QStringLiteral(" ");
  } else if (Option3->isChecked()) {
    separator = Text5->text();
  } else {
    tell(QStringLiteral("Indiquez quel le caractère sépare les données dans la liste choisie"));
  }
  // The window's state is changed only after loadTextList succeeds, so a FileError leaves List1,
  // listItems and the counts as they were.
  ListLoad loaded;
  try {
    loaded = loadTextList(listPath, separator);
  } catch (const platform::FileError& e) {
    tell(e.message() + QStringLiteral(" La liste déjà chargée est conservée."), platform::Icon::Exclamation);
    return;
  }
  // The list and the counters are set first, then the preview; the capacity warning comes last,
  // over a list already shown.
  platform::fillList(List1, loaded.items);
  listItems = loaded.items;
  itemCount = static_cast<int>(loaded.items.size());
  widestLine = loaded.widestLine;
  fillPreview();
  const QString capacity = loaded.capacityMessage();
  if (!capacity.isEmpty()) tell(capacity, platform::Icon::Exclamation);
}

void Fichier_texte::fillPreview() {
  // The preview comes from the shared DataGrid and rowCount, not from listItems.
  const app::SharedState& s = app::shared();
  const int rows = s.rowCount;
  const int cols = s.activeBase.lastFieldIndex;
  editor::GridModel& cells = Tableau->cells();
  // The batch groups the clear, resize and cell writes into one update of the grid.
  cells.beginBatch();
  Tableau->Clear();
  // Worked example: rows = 3 and lastFieldIndex = 2 give a 4 × 3 grid. DataGrid cells (0..2, 0..1)
  // land in (0..2, 1..2), leaving column 0 and row 3 empty.
  Tableau->setRows(rows + 1);
  Tableau->setCols(cols + 1);
  // Row 0, the header row, shows the first item; the last row stays empty.
  for (int r = 0; r < rows; ++r)
    for (int c = 1; c <= cols; ++c) cells.setCell(r, c, s.dataGrid.at(r, c - 1));
  cells.endBatch();
  Tableau->fitColumns();
}

void Fichier_texte::createBase() {
  if (listPath.isEmpty()) {
    tell(QStringLiteral("Aucun fichier n'est choisi : la nouvelle base prend le nom de la liste, choisissez-la "
                        "d'abord dans « Recherche de la liste »."),
         platform::Icon::Exclamation);
    return;
  }
  // The new base is named from the list path. mayPlaceNewBase asks first if a file already has
  // that name, and a No stops here.
  const QString targetBase = newBaseName(listPath);
  if (!mayPlaceNewBase(targetBase, kCaption)) return;
  // Text3 shows the target before the write, so it still names it when the write fails.
  Frame4->Text3->setText(platform::dosPath(targetBase));
  const WriteOutcome outcome = createListBase(targetBase);
  if (!outcome.complete) {
    tell(outcome.message, platform::Icon::Exclamation);
    return;
  }
  // writtenBase changes only on a complete write, so a failure keeps the base handed over earlier.
  writtenBase = targetBase;
  Frame4->hide();
  // The new base, beside the list, shows in the lists of that folder.
  File1->Refresh();
  Frame4->File2->Refresh();
  tell(QStringLiteral("La base ") + platform::dosPath(targetBase) + QStringLiteral(" est créée, elle contient vos données."));
}

void Fichier_texte::completeBase() {
  // With no file selected in File2 this is the folder alone, ending with its separator.
  const QString targetBase = Frame4->chosenBase();
  Frame4->Text3->setText(platform::dosPath(targetBase));
  // The table name from Text4 goes into the shared active base before the write, and stays there
  // whatever the outcome.
  app::shared().activeBase.tableName = Frame4->Text4->text();
  const WriteOutcome outcome = writeListRecords(targetBase);
  if (!outcome.complete) {
    tell(outcome.message);
    return;
  }
  writtenBase = targetBase;
  Frame4->hide();
  tell(QStringLiteral("Vos données ont été ajoutées aux enregistrements de la base  ") + platform::dosPath(targetBase));
}

void Fichier_texte::goBack() {
  app::SharedState& s = app::shared();
  // Empty when no base has been written since the window was loaded.
  s.handOverPath = writtenBase;
  s.activeBase.tableName = QStringLiteral("table1");
  // The widest line read becomes the last field index that the main window finds on return.
  s.activeBase.lastFieldIndex = static_cast<app::Count16>(widestLine);
  // Hidden, not unloaded, so listPath, listItems and the other fields are kept for the next visit.
  app::windows().hide<Fichier_texte>();
  app::windows().show<app::extrac>();
}

void Fichier_texte::openBaseEleves() {
  // The window is hidden before the command starts, so only the Base élèves export is shown.
  app::windows().hide<Fichier_texte>();
  app::runCommand(QStringLiteral("base_eleve_2"));
}

}  // namespace sources
