/*
 * Drives one export window: the table of the shared records, the coding, the INSEE look-up lists
 * and the export, with the controls wired to their methods in connectControls. The table follows
 * app::shared().recordsVersion: tableRecords_ notes the version it was filled from, and
 * followRecords refills the table and forgets the coding whenever the records changed.
 * followRecords runs at each showing and before a coding or an export. A cell is reached only
 * while the event filter has set userMove_; reaching it copies the cell's text into Text2, whose
 * textChanged writes edits back through writeCell. When base_eleve_2 has no UAI, runCoding waits
 * until the UAI window calls resumeCoding.
 */
#include "baseeleves/export_window.h"

#include <QAction>
#include <QCloseEvent>
#include <QDir>
#include <QFileInfo>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QProgressBar>
#include <QPushButton>

#include "app/extrac.h"
#include "app/shared_state.h"
#include "baseeleves/export_table.h"
#include "baseeleves/uai.h"
#include "editor/flex_grid.h"
#include "platform/drive_lists.h"
#include "platform/file_error.h"
#include "platform/keyboard.h"
#include "platform/list_fill.h"
#include "platform/program_folder.h"
#include "platform/safe_write.h"
#include "platform/services.h"
#include "platform/wine_paths.h"

namespace baseeleves {

namespace {

// Light yellow (&H00C0FFFF&): the edit box once a cell has been reached.
const QColor kEditing(0xFF, 0xFF, 0xC0);

}  // namespace

// layout_ keeps a reference to `layout`, so the layout must live as long as the window.
ExportWindow::ExportWindow(const ExportLayout& layout, QWidget* parent) : app::Window(parent), layout_(layout) {
  setObjectName(QString::fromLatin1(layout.windowName));
  setWindowTitle(QStringLiteral("Exportation vers base eleves"));
  // Hidden, never unloaded: the coding's lists and the UAI last for the whole run.
  setAttribute(Qt::WA_DeleteOnClose, false);
  // setupForm creates the controls that connectControls and setExportFolder use, so it must come
  // first.
  setupForm(this, layout);
  connectControls();
  setExportFolder(defaultExportFolder(baseFolder()));
  resize(1200, 820);
  centre();
}

void ExportWindow::connectControls() {
  // A cell is reached by the user's mouse or keys; the view's own moves (on focus, after the
  // table is rebuilt) reach nothing.
  tableau->installEventFilter(this);
  // Mouse presses go to the viewport and keys go to the view, so both are filtered; Label1 is
  // filtered for the click that opens the UAI window.
  tableau->viewport()->installEventFilter(this);
  Label1->installEventFilter(this);
  connect(tableau->selectionModel(), &QItemSelectionModel::currentChanged, this,
          [this](const QModelIndex& current, const QModelIndex&) {
            // An invalid index, as when no cell is current, reaches nothing.
            if (userMove_ && current.isValid()) reachCell(current.row(), current.column());
          });
  connect(tableau, &QAbstractItemView::clicked, this, [this](const QModelIndex&) {
    // clicked comes on release, after currentChanged on the press, so currentCol_ is already the
    // clicked column; a click in column 15 cycles the civility, even on the cell already current.
    if (currentCol_ == 15) cycleCivility();
  });
  // Every change to Text2, whether typed or set by reachCell or cycleCivility, goes to the current
  // cell.
  connect(Text2, &QLineEdit::textChanged, this, [this](const QString& text) { editCell(text); });
  connect(mise_a_jour, &QPushButton::clicked, this, [this] { runCoding(); });
  connect(voir_insee, &QPushButton::clicked, this, [this] { toggleInseeLists(); });
  connect(nomenclatures, &QPushButton::clicked, this, [] { openNomenclatureDocument(); });
  connect(lancer_export, &QPushButton::clicked, this, [this] { startExport(); });
  connect(choix_dossier, &QPushButton::clicked, this, [this] { chooseExportFolder(); });
  connect(filtre_communes, &QLineEdit::textChanged, this,
          [this](const QString& typed) { platform::fillList(List3, communeLines_.holding(typed)); });
  connect(filtre_pays, &QLineEdit::textChanged, this,
          [this](const QString& typed) { platform::fillList(List2, countryLines_.holding(typed)); });
  connect(retour, &QPushButton::clicked, this, [this] {
    // Hidden, not closed, so the table, coding and UAI stay for the next showing.
    hide();
    app::windows().show<app::extrac>();
  });
  // The Orvaline window's menu shows the UAI window as it was last left.
  connect(mnuparam, &QAction::triggered, this, [this] { showUaiWindow(!layout_.orvaline); });
}

void ExportWindow::onLoad() {
  // The steps go in the order that selectStep's indexes 0 to 3 refer to.
  for (const QString& step : stepTexts(layout_)) List1->addItem(step);
  fillTable();
  Label4->setText(schoolUai_);
}

QString ExportWindow::baseFolder() const { return Dir1->Path(); }

void ExportWindow::setExportFolder(const QString& folder) {
  exportFolder_ = folder;
  // An export a crash interrupted there is put back (and said) before anything else.
  platform::tidyFolder(folder);
  Text3->setText(platform::dosPath(folder));
  // Scrolls a long path back to its start.
  Text3->setCursorPosition(0);
}

void ExportWindow::chooseExportFolder() {
  // A cancelled dialog leaves the folder as it was.
  if (const std::optional<QString> chosen = askExportFolder(exportFolder_)) setExportFolder(*chosen);
}

void ExportWindow::setSchoolUai(const QString& uai) {
  schoolUai_ = uai;
  Label4->setText(uai);
}

void ExportWindow::selectStep(int step) { List1->setCurrentRow(step); }

void ExportWindow::showEvent(QShowEvent* event) {
  app::Window::showEvent(event);
  // Records loaded elsewhere while the window was hidden are picked up at each showing.
  followRecords();
}

void ExportWindow::hideEvent(QHideEvent* event) {
  app::Window::hideEvent(event);
  if (event->spontaneous()) return;  // minimised: the window is still there
  // Without this, a later "Valider" would start a coding for a window that is no longer shown.
  codingWaits_ = false;
  // Only when the UAI window is this window's child: askFor parents it to the window that asked.
  if (UAI* uai = app::windows().get<UAI>(); uai && uai->parentWidget() == this) uai->hide();
}

void ExportWindow::followRecords() {
  // Same version: the table and the coding still match the records.
  if (tableRecords_ == app::shared().recordsVersion) return;
  // A coding belongs to the records it coded: its codes would go into other pupils' files.
  const bool lost = coding_.done();
  coding_.forget();
  fillTable();
  // avis_codage warns only when a finished coding was thrown away.
  avis_codage->setVisible(lost);
}

void ExportWindow::fillTable() {
  // The version is noted first, so followRecords sees the table as current.
  tableRecords_ = app::shared().recordsVersion;
  // legende shows only when at least one row was marked.
  legende->setVisible(fillExportTable(tableau->cells(), layout_, app::shared(), coding_));
  tableau->fitColumns();
  selectStep(0);
}

void ExportWindow::reachCell(int row, int col) {
  tableau->setRow(row);
  tableau->setCol(col);
  // Only the first reach turns the edit box light yellow; it stays so.
  if (!cellReached_) {
    cellReached_ = true;
    QPalette palette = Text2->palette();
    palette.setColor(QPalette::Base, kEditing);
    Text2->setPalette(palette);
  }
  // Setting the text writes it back unchanged, through the edit handler.
  Text2->setText(tableau->Text());
  // Set after setText, since editCell reads the position from the view, not from these fields.
  currentCol_ = col;
  currentRow_ = row;
}

void ExportWindow::editCell(const QString& text) {
  // Read from the view because reachCell's setText runs this before it updates currentCol_ and
  // currentRow_.
  currentCol_ = tableau->Col();
  currentRow_ = tableau->Row();
  const int record = currentRow_ - 1;
  // Row 0, the header, gives record -1 and is skipped, as is any row outside the grid or column
  // outside the table.
  if (record < 0 || record >= app::kGridRows || currentCol_ < 0 || currentCol_ >= kTableColumns) return;
  app::TextGrid& grid = app::shared().dataGrid;
  // A column past the named ones shows no name in Label2.
  const QString name = currentCol_ < kNamedColumns ? columnNames()[currentCol_] : QString();
  Label2->setText(grid.at(record, layout_.firstNameField) + QStringLiteral("  ") +
                  grid.at(record, layout_.familyNameField) + u' ' + name);
  Label2->show();
  writeCell(tableau->cells(), layout_, grid, coding_, currentRow_, currentCol_, text);
}

void ExportWindow::cycleCivility() {
  const int record = currentRow_ - 1;
  if (record < 0 || record >= app::kGridRows) return;
  // nextCivility gives the civility after the one shown and the link that goes with it.
  const CivilityClick next = nextCivility(Text2->text());
  Text2->setText(next.civility);
  lastCivility_ = next.civility;
  // The link goes both into DataGrid, through column 19's field, and into the table cell.
  app::shared().dataGrid.at(record, layout_.columnSource[19]) = next.link;
  tableau->setCellText(currentRow_, 19, next.link);
  // The current cell moves to the link, which counts as reaching it: the edit box then holds
  // the link, and a click on the civility reaches it again.
  const int row = currentRow_;
  // userMove_ was cleared on the release before clicked, so this move does not reach the cell;
  // reachCell does it here.
  tableau->setCurrentIndex(tableau->model()->index(row, 19));
  reachCell(row, 19);
}

void ExportWindow::showUaiWindow(bool withUai) {
  UAI& window = app::windows().load<UAI>();
  window.askFor(this);
  // Without withUai the UAI window keeps what was last typed in it.
  if (withUai) window.setText(schoolUai_);
}

void ExportWindow::runCoding() {
  followRecords();
  if (schoolUai_.isEmpty() && !layout_.orvaline) {
    // The UAI goes into every record: it is asked for first, and the coding runs once given.
    codingWaits_ = true;
    // Noted so that resumeCoding can tell whether the records changed while the UAI was asked for.
    waitingRecords_ = app::shared().recordsVersion;
    platform::services().messageBox(QStringLiteral("Saisissez d'abord l'UAI de l'établissement, puis cliquez sur « Valider » : "
                                 "le codage se fera ensuite."));
    showUaiWindow(true);
    return;
  }
  codingWaits_ = false;
  selectStep(1);
  selectStep(2);
  ProgressBar1->setValue(0);
  ProgressBar1->show();
  const std::optional<InseeFiles> files = codeSharedRecords(layout_, coding_, schoolUai_, [this](int read, int lines) {
    // The range changes only when the line count does, not at every line.
    if (ProgressBar1->maximum() != lines) ProgressBar1->setRange(0, lines);
    ProgressBar1->setValue(read);
  });
  ProgressBar1->hide();
  if (!files) {
    // A failed coding goes back to the first step, leaving the lists and the table as they were.
    selectStep(0);
    return;
  }
  // Each coding shows the files as they are now, once.
  communeLines_ = InseeLines(files->communeTexts);
  countryLines_ = InseeLines(files->countries);
  platform::fillList(List3, communeLines_.holding(filtre_communes->text()));
  platform::fillList(List2, countryLines_.holding(filtre_pays->text()));
  avis_codage->hide();
  // Refilled so that the rows to check or code by hand are marked.
  fillTable();
  platform::services().messageBox(codingDoneMessage(coding_.sharedCommunes(), coding_.communesNotFound()));
  selectStep(3);
}

void ExportWindow::resumeCoding(const QString& uai) {
  // std::exchange clears the flag, so only a window that was waiting goes on; UAI::validate calls
  // this on both windows.
  if (!std::exchange(codingWaits_, false)) return;
  const bool changed = waitingRecords_ != app::shared().recordsVersion;
  // runCoding then finds schoolUai_ set, because validate gives the UAI to both windows first.
  if (!uai.isEmpty() && !changed) {
    runCoding();
  } else {
    sayCodingNotDone(changed);
  }
}

ExportJob ExportWindow::job() {
  app::SharedState& shared = app::shared();
  // A negative row count exports no rows; one beyond the grid exports kGridRows rows.
  return {layout_, shared.dataGrid, std::clamp<int>(shared.rowCount, 0, app::kGridRows), schoolUai_,
          schoolYear(today()), coding_};
}

void ExportWindow::startExport() {
  followRecords();
  switch (checkExport(job(), app::shared().recordsVersion)) {
    case ExportCheck::Ready: break;
    // A missing UAI opens the UAI window; any other failed check stops the export here.
    case ExportCheck::NoUai: showUaiWindow(true); return;
    default: return;
  }
  // A range of 0 to 1 until runExport's progress gives the real total.
  ProgressBar1->setRange(0, 1);
  ProgressBar1->setValue(0);
  ProgressBar1->show();
  runExport();
  ProgressBar1->hide();
}

ExportResult ExportWindow::runExport() {
  ExportView view;
  view.selectStep = [this](int step) { selectStep(step); };
  view.progress = [this](int done, int total) {
    // At least 1, because a range of 0 to 0 makes a Qt progress bar show as busy.
    ProgressBar1->setRange(0, std::max(total, 1));
    ProgressBar1->setValue(done);
  };
  return exportFiles(job(), exportFolder_, view);
}

void ExportWindow::toggleInseeLists() {
  // 1 means the lists are shown; any other value means hidden.
  const bool show = inseeListsShown_ != 1;
  for (QWidget* w : std::initializer_list<QWidget*>{List3, List2, filtre_communes, filtre_pays}) w->setVisible(show);
  voir_insee->setText(show ? QStringLiteral("Masquer les listes INSEE") : QStringLiteral("Voir les listes INSEE"));
  platform::giveMnemonics(this);  // the new caption's letter
  inseeListsShown_ = show ? 1 : 0;
}

bool ExportWindow::eventFilter(QObject* watched, QEvent* event) {
  if (watched == tableau || watched == tableau->viewport()) {
    switch (event->type()) {
      case QEvent::MouseButtonPress:
      case QEvent::MouseButtonDblClick:
      // A press or key starts a user move; its release, or a change of focus, ends it, so the
      // view's moves on focus reach no cell.
      case QEvent::KeyPress: userMove_ = true; break;
      case QEvent::MouseButtonRelease:
      case QEvent::KeyRelease:
      case QEvent::FocusIn:
      case QEvent::FocusOut: userMove_ = false; break;
      default: break;
    }
    // False lets the view handle the event as usual.
    return false;
  }
  if (watched == Label1 && event->type() == QEvent::MouseButtonRelease &&
      static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
    showUaiWindow(true);
    // True consumes the release.
    return true;
  }
  return app::Window::eventFilter(watched, event);
}

void ExportWindow::closeEvent(QCloseEvent* event) {
  // Ignoring the close keeps the window; hide() is not spontaneous, so hideEvent still ends a
  // waiting coding.
  event->ignore();
  hide();
}

}  // namespace baseeleves
