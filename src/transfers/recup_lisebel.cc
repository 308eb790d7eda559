/*
 * Lets the user mark records of the loaded list in a grid and append the marked ones to the
 * lisebel table of a chosen base. onLoad copies the shared data grid into the grid, with one row
 * per record under a header row, marks in column 0 and field f in column f + 1. Marks change when
 * the user moves the current cell to a record, with the toutes and aucune buttons, or through a
 * keyword search or a compared title list; the two searches only ever add marks. copyMarked
 * collects the marked records in grid order, hands them to copyMarkedRecords and keeps the first
 * and last inventory numbers it reports.
 */
#include "transfers/recup_lisebel.h"

#include <QCloseEvent>
#include <QFont>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "app/extrac.h"
#include "app/shared_state.h"
#include "editor/flex_grid.h"
#include "platform/accessibility.h"
#include "platform/file_error.h"
#include "platform/list_fill.h"
#include "platform/named.h"
#include "platform/services.h"
#include "transfers/be1d_import.h"
#include "transfers/lisebel_copy.h"
#include "platform/wine_paths.h"

namespace transfers {

namespace {

using platform::named;

// The text of column 0 for a marked record; isMarked compares with it exactly, so any other text
// in that column counts as unmarked.
const QString kMark = QStringLiteral("X");

}  // namespace

recup_lisebel::recup_lisebel(QWidget* parent) : app::Window(parent) {
  setObjectName(QStringLiteral("recup_lisebel"));
  setWindowTitle(QStringLiteral("récupérer des fiches de \"Lisebel\""));

  Label5 = named(new QLabel(QStringLiteral("   récupérer des fiches existantes et les ajouter à la base  lisebel "), this),
                 "Label5");
  QFont big = Label5->font();
  big.setPointSize(12);
  Label5->setFont(big);
  Label5->setAutoFillBackground(true);
  Label5->setStyleSheet(QStringLiteral("QLabel { background-color: #C0FFFF; color: black; }"));
  tableau = named(new editor::FlexGrid(this), "tableau");
  Label2 = named(new QLabel(QStringLiteral("Cocher les  fiches à ajouter à Lisebel"), this), "Label2");
  tous = named(new QPushButton(QStringLiteral("toutes"), this), "tous");
  aucun = named(new QPushButton(QStringLiteral("aucune"), this), "aucun");
  lancer_copie = named(new QPushButton(QStringLiteral("ajouter les fiches cochées à une  base choisie"), this),
                       "lancer_copie");

  Frame1 = named(new QGroupBox(QStringLiteral("outils de sélection des fiches"), this), "Frame1");
  Option2 = named(new QRadioButton(QStringLiteral("par mot clé"), Frame1), "Option2");
  Option3 = named(new QRadioButton(QStringLiteral("à partir d'un fichier texte  contenant une liste de titres"), Frame1),
                  "Option3");
  Option1 = named(new QRadioButton(QStringLiteral("annuler recherche"), Frame1), "Option1");
  auto* options = new QVBoxLayout(Frame1);
  options->addWidget(Option2);
  options->addWidget(Option3);
  options->addWidget(Option1);

  recherche = named(new QPushButton(QStringLiteral("Rechercher les fiches dont le titre contient :"), this), "recherche");
  Text2 = named(new QLineEdit(this), "Text2");
  Label1 = named(new QLabel(this), "Label1");
  recherche->setVisible(false);
  Text2->setVisible(false);

  Frame3 = named(new QGroupBox(QStringLiteral("liste des titres"), this), "Frame3");
  List1 = named(new QListWidget(Frame3), "List1");
  liste_titres = named(
      new QPushButton(QStringLiteral("Comparer avec la base et cocher les fiches existantes avec le même titre"), Frame3),
      "liste_titres");
  auto* titleBox = new QVBoxLayout(Frame3);
  titleBox->addWidget(List1, 1);
  titleBox->addWidget(liste_titres);
  Frame3->setVisible(false);

  retour = named(new QPushButton(QStringLiteral("retour"), this), "retour");
  platform::describeBy(tableau, Label2);
  platform::describeBy(Text2, QStringLiteral("Mot du titre"));
  platform::describeBy(List1, QStringLiteral("Titres lus"));

  auto* tools = new QVBoxLayout;
  tools->addWidget(Label2);
  auto* allOrNone = new QHBoxLayout;
  allOrNone->addWidget(tous);
  allOrNone->addWidget(aucun);
  tools->addLayout(allOrNone);
  tools->addWidget(lancer_copie);
  tools->addSpacing(8);
  tools->addWidget(Frame1);
  tools->addWidget(recherche);
  tools->addWidget(Text2);
  tools->addWidget(Label1);
  tools->addWidget(Frame3, 1);
  tools->addStretch();
  tools->addWidget(retour, 0, Qt::AlignRight);
  auto* body = new QHBoxLayout;
  body->addWidget(tableau, 1);
  body->addLayout(tools);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(Label5);
  layout->addLayout(body, 1);
  resize(1180, 760);
  centre();

  // A current cell set by the user toggles the mark of its row; moves made by showCurrentCell
  // raise moving_ so that they change nothing.
  connect(tableau->selectionModel(), &QItemSelectionModel::currentChanged, this,
          [this](const QModelIndex& current) {
            if (!moving_ && current.isValid()) rowColChange(current.row(), current.column());
          });
  connect(tous, &QPushButton::clicked, this, [this] { markAll(true); });
  connect(aucun, &QPushButton::clicked, this, [this] { markAll(false); });
  // Only the turning on matters: choosing Option3 afterwards leaves the keyword tools shown, and
  // only Option1 hides them.
  connect(Option2, &QRadioButton::toggled, this, [this](bool on) {
    if (!on) return;
    Text2->setVisible(true);
    recherche->setVisible(true);
  });
  // Hides every search tool and the count label; the marks already set stay as they are.
  connect(Option1, &QRadioButton::toggled, this, [this](bool on) {
    if (!on) return;
    Text2->setVisible(false);
    recherche->setVisible(false);
    Frame3->setVisible(false);
    Label1->setVisible(false);
  });
  // Each click reads one more file of titles, even with the button already selected.
  connect(Option3, &QRadioButton::clicked, this, [this] { readTitleList(); });
  connect(recherche, &QPushButton::clicked, this, [this] { searchKeyword(); });
  connect(liste_titres, &QPushButton::clicked, this, [this] { compareTitles(); });
  connect(lancer_copie, &QPushButton::clicked, this, [this] { copyMarked(); });
  connect(retour, &QPushButton::clicked, this, [this] { goBack(); });
}

void recup_lisebel::onLoad() {
  const app::SharedState& s = app::shared();
  // A negative row count gives an empty grid instead of a negative number of rows.
  records_ = std::max<int>(s.rowCount, 0);
  lastFieldIndex_ = app::lastSharedField(s.activeBase);
  editor::GridModel& cells = tableau->cells();
  cells.beginBatch();
  // Row 0 is the header and rows 1 to records_ the records; column 0 holds the marks, so a
  // lastFieldIndex_ of 5 gives 7 columns, fields 0 to 5 in columns 1 to 6.
  tableau->setRows(records_ + 1);
  tableau->setCols(lastFieldIndex_ + 2);
  tableau->Clear();
  // The header row names the catalogue's fields, so that the teacher knows which column is the
  // title and which the shelf mark.
  for (int f = 0; f <= lastFieldIndex_; ++f) cells.setCell(0, f + 1, s.fieldNames[static_cast<size_t>(f)]);
  for (int r = 0; r < records_; ++r)
    for (int f = 0; f <= lastFieldIndex_; ++f) cells.setCell(r + 1, f + 1, s.dataGrid.at(r, f));
  cells.endBatch();
  tableau->fitColumns();
  tableau->setColumnWidth(0, 28);
  // Places the selection on the grid's current cell with moving_ raised, so that loading toggles
  // no mark.
  showCurrentCell();
}

// record counts from 0; its grid row is record + 1 because of the header row.
bool recup_lisebel::isMarked(int record) const { return tableau->cellText(record + 1, 0) == kMark; }

void recup_lisebel::rowColChange(int row, int col) {
  // The header row never becomes current.
  if (row < 1 || (row == tableau->Row() && col == tableau->Col())) return;
  // The current cell moves to the mark column and its text flips between X and empty; a later
  // click on another column of the same row is a new current cell and flips it again.
  tableau->setRow(row);
  tableau->setCol(0);
  tableau->setText(tableau->Text() == kMark ? QString() : kMark);
  showCurrentCell();
}

void recup_lisebel::showCurrentCell() {
  // moving_ is true only while setCurrentIndex runs, which is exactly when the currentChanged
  // handler would otherwise call rowColChange.
  moving_ = true;
  tableau->selectionModel()->setCurrentIndex(tableau->model()->index(tableau->Row(), tableau->Col()),
                                             QItemSelectionModel::ClearAndSelect);
  moving_ = false;
}

void recup_lisebel::markAll(bool marked) {
  editor::GridModel& cells = tableau->cells();
  cells.beginBatch();
  // Every record row, never the header, gets X or an empty text.
  for (int r = 1; r <= records_; ++r) cells.setCell(r, 0, marked ? kMark : QString());
  cells.endBatch();
  showCurrentCell();
}

void recup_lisebel::mark(const std::vector<int>& records) {
  editor::GridModel& cells = tableau->cells();
  cells.beginBatch();
  // Adds marks only: records already marked stay marked, and a record listed twice is simply
  // marked again.
  for (int r : records) cells.setCell(r + 1, 0, kMark);
  cells.endBatch();
  showCurrentCell();
}

void recup_lisebel::searchKeyword() {
  Label1->setVisible(true);
  // Searches the shared grid over the records_ rows that onLoad copied; marks set by hand or by an
  // earlier search are kept.
  const std::vector<int> found = recordsWithKeyword(app::shared().dataGrid, records_, Text2->text());
  mark(found);
  // The count is of the records this search found, not of all the marked records.
  Label1->setText(QString::number(found.size()) + QStringLiteral("  fiches trouvées et cochées dans votre liste "));
}

void recup_lisebel::readTitleList() {
  platform::Services& ui = platform::services();
  const std::optional<QString> chosen = ui.openFileDialog(platform::FileDialogRequest{});
  // The title frame appears even when no file is chosen, showing the list as it stands.
  Frame3->setVisible(true);
  if (!chosen || chosen->isEmpty()) {
    ui.messageBox(QStringLiteral("Aucun fichier de titres n'a été choisi : la liste des titres n'a pas changé."));
    return;
  }
  QStringList read;
  try {
    read = readItems(*chosen);
  } catch (const platform::FileError& e) {
    ui.messageBox(e.message() + QStringLiteral("\nLa liste des titres n'a pas changé."), {}, platform::Buttons::Ok,
                  platform::Icon::Exclamation);
    return;
  }
  // Reached only when readItems did not throw: each file's titles follow those of earlier files,
  // the list is never emptied here, and List1 is refilled with the whole list.
  titles_ << read;
  platform::fillList(List1, titles_);
}

void recup_lisebel::compareTitles() {
  Label1->setVisible(true);
  // Compares with every title read so far; a title read twice yields its records twice, so the
  // count shown can exceed the number of rows it marks.
  const std::vector<int> found = recordsWithTitles(app::shared().dataGrid, records_, titles_);
  mark(found);
  Label1->setText(QString::number(found.size()) + QStringLiteral("  fiches trouvées et cochées dans la grille"));
}

void recup_lisebel::copyMarked() {
  platform::Services& ui = platform::services();
  const std::optional<QString> chosen = ui.openFileDialog(platform::FileDialogRequest{});
  if (!chosen || chosen->isEmpty()) {
    ui.messageBox(QStringLiteral("Aucune base n'a été choisie : aucune fiche n'a été ajoutée."));
    return;
  }
  targetPath_ = *chosen;
  if (ui.messageBox(QStringLiteral(" Confirmez-vous l'ajout des fiches cochées dans la base de LISEBEL   ") +
                        platform::dosPath(targetPath_),
                    {}, platform::Buttons::YesNo, platform::Icon::Question) != platform::kYes)
    return;
  std::vector<int> marked;
  // Records are collected in grid order, the order in which copyMarkedRecords takes them; an empty
  // selection is still passed on.
  for (int r = 0; r < records_; ++r)
    if (isMarked(r)) marked.push_back(r);
  const LisebelCopy copy = copyMarkedRecords(targetPath_, app::shared().dataGrid, lastFieldIndex_, marked);
  // Kept for the firstNumber and lastNumber accessors; lastNumber is firstNumber - 1 when no
  // number was given.
  firstNumber_ = copy.firstNumber;
  lastNumber_ = copy.lastNumber;
  // A copy that did not reach the end gets the exclamation icon; the text itself comes from
  // copyClosingMessage.
  ui.messageBox(copyClosingMessage(copy, targetPath_), {}, platform::Buttons::Ok,
                copy.reachedEnd ? platform::Icon::None : platform::Icon::Exclamation);
}

void recup_lisebel::goBack() {
  // This window is unloaded before extrac is shown.
  app::windows().unload<recup_lisebel>();
  app::windows().show<app::extrac>();
}

void recup_lisebel::closeEvent(QCloseEvent* event) {
  // The main window is unloaded while this window is open: its close box is the way back.
  event->ignore();
  // Ignoring the event leaves the unloading to goBack, so the close box and retour take the same
  // path.
  goBack();
}

}  // namespace transfers
