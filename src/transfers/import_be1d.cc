/*
 * Runs the Base élèves import window: the user browses to the pupils and guardians extracts, reads
 * them into the shared grids, previews the converted rows, then picks a base and appends them. A
 * click in either file list only sets selectedFile_, and Command1 or Command2 turns that into
 * pupilsPath_ or guardiansPath_. readExtracts fills dataGrid, guardianGrid and importGrid of
 * app::shared() and sets loadedRows_. writeToBase refuses to run until loadedRows_ is set, then
 * scans the target and appends through be1d_import. goBack hands the last written base to the
 * extrac window.
 */
#include "transfers/import_be1d.h"

#include <QCloseEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "app/extrac.h"
#include "app/shared_state.h"
#include "editor/flex_grid.h"
#include "jet/util/error.h"
#include "platform/accessibility.h"
#include "platform/drive_lists.h"
#include "platform/file_error.h"
#include "platform/keyboard.h"
#include "platform/named.h"
#include "platform/services.h"
#include "platform/wine_paths.h"
#include "transfers/be1d_import.h"

namespace transfers {

namespace {

using platform::named;

// A folder list moves its file list to the folder it shows; a folder that cannot be read is a
// drive not ready.
void pairFolderAndFiles(platform::DriveList* drive, platform::FolderList* folder, platform::FileList* files) {
  // The drive list drives the folder list, and each later Change of the folder relists its files
  // through listFolderFiles.
  platform::pairDriveAndFolder(drive, folder);
  QObject::connect(folder, &platform::FolderList::Change, files,
                   [drive, folder, files] { platform::listFolderFiles(*drive, *folder, *files); });
  // The file list is filled once here from the folder's current path, before any Change. A
  // jet::Error is swallowed so the window still builds.
  try {
    files->setPath(folder->Path());
  } catch (const jet::Error&) {
    // The working folder cannot be listed: the list starts empty.
  }
}

// Builds a box that shows a chosen path in DOS form. The minimum width keeps long extract names
// readable.
QLineEdit* pathBox(QWidget* parent, const char* name) {
  auto* box = named(new QLineEdit(parent), QString::fromLatin1(name));
  box->setMinimumWidth(240);
  return box;
}

}  // namespace

// Frame4, where the target base is chosen, starts hidden. It is shown by completer and hidden by
// annuler or after a successful append, so the append is a second, separate step after the read.
import_be1d::import_be1d(QWidget* parent) : app::Window(parent) {
  setObjectName(QStringLiteral("import_be1d"));
  setWindowTitle(QStringLiteral("Importer des données  de base élèves 1er degré"));

  // buildSourceFrame and buildTargetFrame set the list and button members, so both must run before
  // the tab order and connections below use them.
  Frame1 = buildSourceFrame();
  Label5 = named(new QLabel(QStringLiteral("Sélectionnez les fichiers , puis cliquez sur le bouton adéquat pour valider"),
                            this),
                 QStringLiteral("Label5"));
  Label5->setWordWrap(true);

  Frame2 = named(new QGroupBox(QStringLiteral("fichiers extraits de BE1d"), this), QStringLiteral("Frame2"));
  Label2 = named(new QLabel(QStringLiteral("Fichier des élèves"), Frame2), QStringLiteral("Label2"));
  Text1 = pathBox(Frame2, "Text1");
  Label4 = named(new QLabel(QStringLiteral("Fichier des Responsables"), Frame2), QStringLiteral("Label4"));
  Text2 = pathBox(Frame2, "Text2");
  auto* paths = new QGridLayout(Frame2);
  paths->addWidget(Label2, 0, 0);
  paths->addWidget(Text1, 0, 1);
  paths->addWidget(Label4, 1, 0);
  paths->addWidget(Text2, 1, 1);

  chargement = named(new QPushButton(QStringLiteral("Lecture des données"), this), QStringLiteral("chargement"));

  Frame3 = named(new QGroupBox(QStringLiteral("Données converties pour\"  Orvaline\""), this), QStringLiteral("Frame3"));
  tableau = named(new editor::FlexGrid(Frame3), QStringLiteral("tableau"));
  completer = named(new QPushButton(QStringLiteral("Ajouter ces données à la base Orvaline ou Lisebel"), Frame3),
                    QStringLiteral("compléter"));
  auto* preview = new QVBoxLayout(Frame3);
  preview->addWidget(tableau, 1);
  auto* previewButtons = new QHBoxLayout;
  previewButtons->addStretch();
  previewButtons->addWidget(completer);
  preview->addLayout(previewButtons);

  Frame4 = buildTargetFrame();
  Frame4->setVisible(false);
  retour = named(new QPushButton(QStringLiteral("retour"), this), QStringLiteral("retour"));
  platform::describeBy(Text1, Label2);
  platform::describeBy(Text2, Label4);
  platform::describeBy(tableau, QStringLiteral("Données converties"));

  auto* top = new QHBoxLayout;
  auto* left = new QVBoxLayout;
  left->addWidget(Frame1, 1);
  left->addWidget(Label5);
  top->addLayout(left, 1);
  auto* middle = new QVBoxLayout;
  middle->addWidget(Frame2);
  auto* read = new QHBoxLayout;
  read->addStretch();
  read->addWidget(chargement);
  middle->addLayout(read);
  middle->addStretch();
  top->addLayout(middle, 1);
  top->addWidget(Frame4, 1);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(top);
  layout->addWidget(Frame3, 1);
  auto* bottom = new QHBoxLayout;
  bottom->addStretch();
  bottom->addWidget(retour);
  layout->addLayout(bottom);
  resize(1220, 820);
  centre();
  // The three frames of the top row left to right, then the converted data and the way back.
  platform::setTabOrder({Drive1, Dir1, File1, Command1, Command2, Text1, Text2, chargement, Drive2, Dir2, File2, Text3,
                         lancer_export, annuler, tableau, completer, retour});

  // A click only records the file. It becomes a pupils or guardians path only through Command1 or
  // Command2, so a click alone changes nothing readExtracts uses.
  connect(File1, &platform::FileList::Click, this, [this] { selectedFile_ = File1->filePath(); });
  // Text3 only shows the choice. writeToBase takes the path again from File2 when the export is
  // launched.
  connect(File2, &platform::FileList::Click, this, [this] {
    selectedFile_ = File2->filePath();
    Text3->setText(platform::dosPath(selectedFile_));
  });
  connect(Command1, &QPushButton::clicked, this, [this] { pickPupilsFile(); });
  connect(Command2, &QPushButton::clicked, this, [this] { pickGuardiansFile(); });
  connect(chargement, &QPushButton::clicked, this, [this] { readExtracts(); });
  // Showing Frame4 writes nothing: only lancer_export appends.
  connect(completer, &QPushButton::clicked, this, [this] { Frame4->setVisible(true); });
  connect(annuler, &QPushButton::clicked, this, [this] { Frame4->setVisible(false); });
  connect(lancer_export, &QPushButton::clicked, this, [this] { writeToBase(); });
  connect(retour, &QPushButton::clicked, this, [this] { goBack(); });
}

QGroupBox* import_be1d::buildSourceFrame() {
  auto* frame = named(new QGroupBox(QStringLiteral("Recherche des fichiers de BE1d"), this), QStringLiteral("Frame1"));
  Drive1 = named(new platform::DriveList(frame), QStringLiteral("Drive1"));
  Dir1 = named(new platform::FolderList(frame), QStringLiteral("Dir1"));
  File1 = named(new platform::FileList(frame), QStringLiteral("File1"));
  Command1 = named(new QPushButton(QStringLiteral("Fichier des élèves"), frame), QStringLiteral("Command1"));
  Command2 = named(new QPushButton(QStringLiteral("Fichier des responsables"), frame), QStringLiteral("Command2"));
  auto* grid = new QGridLayout(frame);
  grid->addWidget(Drive1, 0, 0);
  grid->addWidget(Dir1, 1, 0);
  // File1 spans rows 0 and 1, beside the drive and folder lists.
  grid->addWidget(File1, 0, 1, 2, 1);
  auto* buttons = new QHBoxLayout;
  buttons->addWidget(Command1);
  buttons->addWidget(Command2);
  grid->addLayout(buttons, 2, 0, 1, 2);
  // Room for the long names the national application gives its extracts.
  File1->setMinimumWidth(200);
  Dir1->setMinimumWidth(130);
  grid->setColumnStretch(0, 2);
  grid->setColumnStretch(1, 3);
  pairFolderAndFiles(Drive1, Dir1, File1);
  platform::describeBy(Drive1, QStringLiteral("Lecteur des fichiers de BE1d"));
  platform::describeBy(Dir1, QStringLiteral("Dossier des fichiers de BE1d"));
  return frame;
}

QGroupBox* import_be1d::buildTargetFrame() {
  auto* frame = named(new QGroupBox(this), QStringLiteral("Frame4"));
  Label1 = named(new QLabel(QStringLiteral("ORVALINE.mdb dans le dossier ORVALINE ou dans LISEBEL"), frame),
                 QStringLiteral("Label1"));
  Label1->setWordWrap(true);
  Drive2 = named(new platform::DriveList(frame), QStringLiteral("Drive2"));
  Dir2 = named(new platform::FolderList(frame), QStringLiteral("Dir2"));
  File2 = named(new platform::FileList(frame), QStringLiteral("File2"));
  Label3 = named(new QLabel(QStringLiteral("Exportation vers :"), frame), QStringLiteral("Label3"));
  Text3 = pathBox(frame, "Text3");
  lancer_export = named(new QPushButton(QStringLiteral("Lancer l'exportation"), frame), QStringLiteral("lancer_export"));
  annuler = named(new QPushButton(QStringLiteral("Retour"), frame), QStringLiteral("annuler"));
  auto* grid = new QGridLayout(frame);
  grid->addWidget(Label1, 0, 0, 1, 2);
  grid->addWidget(Drive2, 1, 0);
  grid->addWidget(Dir2, 2, 0);
  grid->addWidget(File2, 1, 1, 2, 1);
  grid->addWidget(Label3, 3, 0);
  grid->addWidget(Text3, 3, 1);
  platform::describeBy(Text3, Label3);
  platform::describeBy(File2, Label1);
  platform::describeBy(Drive2, QStringLiteral("Lecteur de la base à compléter"));
  platform::describeBy(Dir2, QStringLiteral("Dossier de la base à compléter"));
  auto* buttons = new QHBoxLayout;
  buttons->addWidget(lancer_export);
  buttons->addWidget(annuler);
  grid->addLayout(buttons, 4, 0, 1, 2);
  Dir2->setMinimumWidth(130);
  File2->setMinimumWidth(160);
  grid->setColumnStretch(0, 2);
  grid->setColumnStretch(1, 3);
  pairFolderAndFiles(Drive2, Dir2, File2);
  return frame;
}

void import_be1d::onLoad() {
  message(QStringLiteral("Pour exécuter ce module du programme, vous devez disposer des deux fichiers d'extraction de "
                         "Base élèves au format .csv: Le fichier des élèves et le fichier des responsables"));
}

// Every message of this window goes through the shared message box with its default buttons and
// icon.
void import_be1d::message(const QString& text) { platform::services().messageBox(text); }

// Takes whatever was last clicked in either file list, File2 included. With nothing clicked the
// path becomes empty, and readExtracts then refuses to read.
void import_be1d::pickPupilsFile() {
  pupilsPath_ = selectedFile_;
  Text1->setText(platform::dosPath(selectedFile_));
}

void import_be1d::pickGuardiansFile() {
  guardiansPath_ = selectedFile_;
  Text2->setText(platform::dosPath(selectedFile_));
}

void import_be1d::readExtracts() {
  // Both files are read whole before anything changes, so that a file missing or unreadable
  // leaves the previous load as it was.
  if (pupilsPath_.isEmpty()) {
    message(QStringLiteral("Aucun fichier des élèves n'a été choisi : sélectionnez-le dans la liste des fichiers, "
                           "puis cliquez sur « Fichier des élèves »."));
    return;
  }
  // Guardians are optional: an empty Text2 reads the pupils alone. Text2 filled by hand with no
  // picked path is refused rather than read.
  const bool withGuardians = !Text2->text().isEmpty();
  if (withGuardians && guardiansPath_.isEmpty()) {
    message(QStringLiteral("Aucun fichier des responsables n'a été choisi : sélectionnez-le dans la liste des "
                           "fichiers, puis cliquez sur « Fichier des responsables »."));
    return;
  }
  QStringList pupilItems, guardianItems, pupilNotes, guardianNotes;
  int pupilsBeyond = 0, guardiansBeyond = 0;
  try {
    // pupilsBeyond counts the items past the grid's capacity. It is added to the load's
    // rowsLeftOut below, so the message counts both kinds.
    pupilItems = readItems(pupilsPath_, &pupilNotes, &pupilsBeyond);
    if (withGuardians) guardianItems = readItems(guardiansPath_, &guardianNotes, &guardiansBeyond);
  } catch (const platform::FileError& e) {
    message(e.message() + QStringLiteral("\nLes données lues auparavant sont conservées."));
    return;
  }

  app::SharedState& s = app::shared();
  // fillExtractGrid empties dataGrid first, so the previous load is lost only from here on.
  ExtractLoad pupils = fillExtractGrid(pupilItems, s.dataGrid);
  pupils.rowsLeftOut += pupilsBeyond;
  s.newRecords(pupils.rows);
  s.activeBase.lastFieldIndex = 39;
  // Row 0 is converted like any other. It is treated as the header later, since the append writes
  // rows 1 to rows - 1.
  convertRows(s.dataGrid, pupils.rows, s.importGrid);
  ExtractLoad guardians;
  if (withGuardians) {
    guardians = fillExtractGrid(guardianItems, s.guardianGrid);
    guardians.rowsLeftOut += guardiansBeyond;
    // The merge matches names in the converted rows, so it must follow convertRows.
    mergeGuardians(s.guardianGrid, guardians.rows, s.importGrid, pupils.rows);
  } else {
    // Without guardians, an earlier load's guardians are cleared. `guardians` keeps its zero
    // counts, so its left-out message is empty.
    s.guardianGrid.clear();
  }
  loadedRows_ = pupils.rows;
  showPreview();

  const QString pupilsLeftOut = leftOutMessage(pupils, pupilsPath_);
  if (!pupilsLeftOut.isEmpty()) message(pupilsLeftOut);
  const QString guardiansLeftOut = leftOutMessage(guardians, guardiansPath_);
  if (!guardiansLeftOut.isEmpty()) message(guardiansLeftOut);
  // A quote left open joins lines into one pupil: the user is told where, to mend the file.
  for (const auto& [notes, path] : {std::pair{pupilNotes, pupilsPath_}, std::pair{guardianNotes, guardiansPath_}})
    if (!notes.isEmpty()) message(readNotesMessage(notes, path));
}

// Column 0 of the preview stays empty and converted position p shows in column p + 1. For example,
// the pupil number at position 3 appears in column 4. The header row is shown as row 0.
void import_be1d::showPreview() {
  const app::TextGrid& converted = app::shared().importGrid;
  editor::GridModel& cells = tableau->cells();
  cells.beginBatch();
  tableau->Clear();
  tableau->setRows(loadedRows_);
  tableau->setCols(kEnfantsFields + 1);
  for (int r = 0; r < loadedRows_; ++r)
    for (int c = 1; c <= kEnfantsFields; ++c) cells.setCell(r, c, converted.at(r, c - 1));
  cells.endBatch();
  tableau->fitColumns();
}

// Checks that a target is chosen and data was read, scans the target, warns once per duplicate,
// then appends. Warnings only inform: the append still runs when pupils are already in the base.
void import_be1d::writeToBase() {
  const QString chosen = File2->FileName();
  if (chosen.isEmpty()) {
    message(QStringLiteral("Veuillez sélectionner la base à compléter. "));
    return;
  }
  targetPath_ = File2->filePath();
  Text3->setText(platform::dosPath(targetPath_));
  app::SharedState& s = app::shared();
  // The table name is set before the loadedRows_ check, so it changes even when nothing is
  // written.
  s.activeBase.tableName = QStringLiteral("enfants");
  if (loadedRows_ == 0) {
    message(QStringLiteral("Aucune donnée n'a été lue : cliquez d'abord sur « Lecture des données »."));
    return;
  }

  // When the scan ends on an error, highest is the largest number found so far, 0 when none, and
  // the append numbers from it.
  const TargetScan scan = scanTarget(targetPath_);
  for (const QString& warning : duplicateWarnings(scan, s.importGrid, loadedRows_)) message(warning);

  // With highest 57 and loadedRows_ 11, rows 1 to 10 get numbers 58 to 67, written back into
  // position 3 of importGrid.
  const AppendOutcome out = appendImport(targetPath_, s.activeBase.tableName, s.importGrid, loadedRows_, scan.highest);
  // A stopped append writes nothing, so Frame4 stays open for another try.
  if (!out.done) {
    platform::services().messageBox(out.message, {}, platform::Buttons::Ok, platform::Icon::Exclamation);
    return;
  }
  // Set only after a completed append. goBack hands it over.
  lastWrittenBase_ = targetPath_;
  Frame4->setVisible(false);
  message(QStringLiteral("Vos données ont été ajoutées aux enregistrements de la base  ") + platform::dosPath(targetPath_));
  message(QStringLiteral("Attention les champs qui n'existent pas dans Base Elèves ont une valeur par défaut que vous "
                         "devrez corriger : classe N°1, cours :X, niveau:X, Nombre d'enfants de la famille : 1, rang : "
                         "1, redoublant: N, Cantine: N  . Les données concernant les responsables n'ont pas été "
                         "chargées."));
}

// handOverPath is overwritten in every case, with an empty path when nothing was appended. The
// table name and lastFieldIndex 38 are set only when something was.
void import_be1d::goBack() {
  app::SharedState& s = app::shared();
  s.handOverPath = lastWrittenBase_;
  if (!lastWrittenBase_.isEmpty()) {
    s.activeBase.tableName = QStringLiteral("enfants");
    s.activeBase.lastFieldIndex = 38;
  }
  app::windows().hide<import_be1d>();
  app::windows().show<app::extrac>();
}

void import_be1d::closeEvent(QCloseEvent* event) {
  // The main window is unloaded while this window is open: its close box is the way back, as
  // "retour" is.
  event->ignore();
  goBack();
}

}  // namespace transfers
