#include "baseeleves/export_window.h"

#include <QAction>
#include <QCloseEvent>
#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenuBar>
#include <QMouseEvent>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

#include "app/extrac.h"
#include "app/shared_state.h"
#include "baseeleves/insee_files.h"
#include "baseeleves/uai.h"
#include "baseeleves/xml_export.h"
#include "editor/flex_grid.h"
#include "platform/accessibility.h"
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

// The number a text begins with, blanks first skipped; 0 when it begins with none.
long long leadingNumber(const QString& text) {
  qsizetype i = 0;
  while (i < text.size() && text[i] == u' ') ++i;
  const qsizetype start = i;
  if (i < text.size() && (text[i] == u'-' || text[i] == u'+')) ++i;
  while (i < text.size() && text[i].isDigit() && i - start < 18) ++i;
  bool ok = false;
  const long long value = text.mid(start, i - start).toLongLong(&ok);
  return ok ? value : 0;
}

QPushButton* button(QWidget* parent, const char* name, const QString& caption) {
  auto* b = new QPushButton(caption, parent);
  b->setObjectName(QString::fromLatin1(name));
  return b;
}

QLabel* label(QWidget* parent, const char* name, const QString& caption) {
  auto* l = new QLabel(caption, parent);
  l->setObjectName(QString::fromLatin1(name));
  return l;
}

QListWidget* list(QWidget* parent, const char* name) {
  auto* l = new QListWidget(parent);
  l->setObjectName(QString::fromLatin1(name));
  l->setUniformItemSizes(true);  // forty thousand lines are shown without measuring each
  return l;
}

const QString kCodingDone = QStringLiteral(
    "Codage terminé  .  Veuillez corriger éventuellement  les codes  civilité et autorité parentale du "
    "responsable . ");

// The marks of the table once coded: a name several communes bear, a name no line bears.
const QColor kShared(0xFF, 0xDD, 0xA8);
const QColor kNotFound(0xFF, 0xC4, 0xC4);

// The counts of the coding's closing message, in the singular for one.
QString codingCounts(int shared, int notFound) {
  QString text;
  if (shared == 1) {
    text += QStringLiteral("\n\n1 commune de naissance porte un nom partagé par plusieurs communes : vérifiez-la");
  } else if (shared > 1) {
    text += QStringLiteral("\n\n%1 communes de naissance portent un nom partagé par plusieurs communes : vérifiez-les")
                .arg(shared);
  }
  if (notFound == 1) {
    text += QStringLiteral("\n\n1 commune de naissance est introuvable dans la liste INSEE : saisissez son code");
  } else if (notFound > 1) {
    text += QStringLiteral("\n\n%1 communes de naissance sont introuvables dans la liste INSEE : saisissez leur code")
                .arg(notFound);
  }
  return text;
}

QLineEdit* filterBox(QWidget* parent, const char* name, const QString& placeholder) {
  auto* box = new QLineEdit(parent);
  box->setObjectName(QString::fromLatin1(name));
  box->setPlaceholderText(placeholder);
  box->setClearButtonEnabled(true);
  box->hide();
  return box;
}

}  // namespace

ExportWindow::ExportWindow(const ExportLayout& layout, QWidget* parent) : app::Window(parent), layout_(layout) {
  setObjectName(QString::fromLatin1(layout.windowName));
  setWindowTitle(QStringLiteral("Exportation vers base eleves"));
  // Hidden, never unloaded: the coding's lists and the UAI last for the whole run.
  setAttribute(Qt::WA_DeleteOnClose, false);
  buildControls();
  resize(1200, 820);
  centre();
}

void ExportWindow::buildControls() {
  menus_ = new QMenuBar(this);
  menus_->setObjectName(QStringLiteral("menus"));
  mnuparam = menus_->addAction(QString::fromUtf8(layout_.parametersCaption));
  mnuparam->setObjectName(QStringLiteral("mnuparam"));

  tableau = new editor::FlexGrid(this);
  tableau->setObjectName(QStringLiteral("tableau"));

  Label3 = label(this, "Label3", QStringLiteral("Modification de données"));
  Text2 = new QLineEdit(this);
  Text2->setObjectName(QStringLiteral("Text2"));
  Label2 = label(this, "Label2", QString());
  Label2->hide();
  Label1 = label(this, "Label1", QStringLiteral("UAI de L'Etablissement"));
  Label1->setCursor(Qt::PointingHandCursor);
  Label1->installEventFilter(this);
  Label4 = label(this, "Label4", QString());
  Label4->setFrameShape(QFrame::Panel);
  Label4->setFrameShadow(QFrame::Sunken);
  Label4->setMinimumWidth(120);
  Label5 = label(this, "Label5", QString::fromUtf8(layout_.stepsCaption));
  List1 = list(this, "List1");

  mise_a_jour =
      button(this, "mise_a_jour", QStringLiteral("Mise à jour des champs vides et codage conforme aux nomenclatures"));
  ProgressBar1 = new QProgressBar(this);
  ProgressBar1->setObjectName(QStringLiteral("ProgressBar1"));
  ProgressBar1->setTextVisible(false);
  voir_insee = button(this, "voir_insee", QStringLiteral("voir la liste des codes INSEE"));
  nomenclatures = button(this, "nomenclatures", QString::fromUtf8(layout_.nomenclaturesCaption));
  lancer_export = button(this, "lancer_export", QStringLiteral("lancer l'exportation"));
  retour = button(this, "retour", QStringLiteral("Retour"));
  List2 = list(this, "List2");
  List3 = list(this, "List3");
  List2->hide();
  List3->hide();
  filtre_communes = filterBox(this, "filtre_communes", QStringLiteral("Chercher une commune ou un code"));
  filtre_pays = filterBox(this, "filtre_pays", QStringLiteral("Chercher un pays ou un code"));
  legende = label(this, "legende",
                  QStringLiteral("Lignes orangées : nom porté par plusieurs communes, code à vérifier.   "
                                 "Lignes rouges : commune introuvable, code à saisir."));
  legende->hide();
  Dir1 = new platform::FolderList(this);
  Dir1->setObjectName(QStringLiteral("Dir1"));
  Dir1->hide();

  // The table on top, the INSEE lists beside it once shown; the controls underneath.
  auto* top = new QHBoxLayout;
  auto* table = new QVBoxLayout;
  table->addWidget(tableau, 1);
  table->addWidget(legende);
  top->addLayout(table, 1);
  auto* lists = new QVBoxLayout;
  lists->addWidget(filtre_communes);
  lists->addWidget(List3, 3);
  lists->addWidget(filtre_pays);
  lists->addWidget(List2, 1);
  top->addLayout(lists);
  // Wide enough for the longest commune names with their codes.
  for (QWidget* w : std::initializer_list<QWidget*>{List2, List3, filtre_communes, filtre_pays}) w->setFixedWidth(370);

  auto* edit = new QVBoxLayout;
  edit->addWidget(Label3);
  edit->addWidget(Text2);
  edit->addWidget(Label2);
  auto* uai = new QHBoxLayout;
  uai->addWidget(Label1);
  uai->addWidget(Label4);
  uai->addStretch();
  edit->addLayout(uai);
  edit->addStretch();

  auto* actions = new QGridLayout;
  actions->addWidget(mise_a_jour, 0, 0, 1, 2);
  actions->addWidget(ProgressBar1, 1, 0, 1, 2);
  actions->addWidget(voir_insee, 2, 0);
  actions->addWidget(nomenclatures, 2, 1);
  actions->addWidget(lancer_export, 3, 0);
  actions->addWidget(retour, 3, 1);
  actions->setRowStretch(4, 1);

  auto* steps = new QVBoxLayout;
  steps->addWidget(Label5);
  steps->addWidget(List1);
  List1->setFixedHeight(fontMetrics().height() * 9 + 30);  // the nine steps without scrolling

  auto* bottom = new QHBoxLayout;
  bottom->addLayout(edit, 2);
  bottom->addLayout(actions, 3);
  bottom->addLayout(steps, 2);

  auto* layout = new QVBoxLayout(this);
  layout->setMenuBar(menus_);
  layout->addLayout(top, 1);
  layout->addLayout(bottom);
  ProgressBar1->hide();
  platform::describeBy(tableau, QStringLiteral("Données à exporter"));
  platform::describeBy(Text2, Label3);
  platform::describeBy(List1, Label5);
  platform::describeBy(List3, QStringLiteral("Communes INSEE"));
  platform::describeBy(List2, QStringLiteral("Pays INSEE"));
  // The table and the INSEE lists beside it (each under its filter box), then the controls
  // underneath, left to right.
  platform::describeBy(filtre_communes, QStringLiteral("Chercher une commune INSEE"));
  platform::describeBy(filtre_pays, QStringLiteral("Chercher un pays INSEE"));
  platform::setTabOrder({tableau, filtre_communes, List3, filtre_pays, List2, Text2, mise_a_jour, voir_insee,
                         nomenclatures, lancer_export, retour, List1, Dir1});

  // A cell is reached by the user's mouse or keys; the view's own moves (on focus, after the
  // table is rebuilt) reach nothing.
  tableau->installEventFilter(this);
  tableau->viewport()->installEventFilter(this);
  connect(tableau->selectionModel(), &QItemSelectionModel::currentChanged, this,
          [this](const QModelIndex& current, const QModelIndex&) {
            if (userMove_ && current.isValid()) reachCell(current.row(), current.column());
          });
  connect(tableau, &QAbstractItemView::clicked, this, [this](const QModelIndex&) {
    if (currentCol_ == 15) cycleCivility();
  });
  connect(Text2, &QLineEdit::textChanged, this, [this](const QString& text) { editCell(text); });
  connect(mise_a_jour, &QPushButton::clicked, this, [this] { runCoding(); });
  connect(voir_insee, &QPushButton::clicked, this, [this] { toggleInseeLists(); });
  connect(nomenclatures, &QPushButton::clicked, this, [this] { openNomenclatures(); });
  connect(lancer_export, &QPushButton::clicked, this, [this] { startExport(); });
  connect(filtre_communes, &QLineEdit::textChanged, this,
          [this](const QString& typed) { filterList(List3, communeLines_, typed); });
  connect(filtre_pays, &QLineEdit::textChanged, this,
          [this](const QString& typed) { filterList(List2, countryLines_, typed); });
  connect(retour, &QPushButton::clicked, this, [this] {
    hide();
    app::windows().show<app::extrac>();
  });
  // The Orvaline window's menu shows the UAI window as it was last left.
  connect(mnuparam, &QAction::triggered, this, [this] { showUaiWindow(!layout_.orvaline); });
}

void ExportWindow::onLoad() {
  for (const QString& step : stepTexts(layout_)) List1->addItem(step);
  fillTable();
  Label4->setText(schoolUai_);
  // An export a crash interrupted there is put back (and said) before anything else.
  platform::tidyFolder(exportFolder(baseFolder()));
}

QString ExportWindow::baseFolder() const { return Dir1->Path(); }

void ExportWindow::setSchoolUai(const QString& uai) {
  schoolUai_ = uai;
  Label4->setText(uai);
}

void ExportWindow::selectStep(int step) { List1->setCurrentRow(step); }

void ExportWindow::fillTable() {
  const app::SharedState& shared = app::shared();
  const int rows = std::clamp<int>(shared.rowCount, 0, app::kGridRows);
  tableau->cells().beginBatch();
  tableau->Clear();
  tableau->setCols(kTableColumns);
  tableau->setRows(rows + 2);
  for (int c = 0; c < kTableColumns; ++c)
    tableau->setCellText(0, c, c < kNamedColumns ? columnNames()[c] : QString());
  const int shownColumns = layout_.orvaline ? kNamedColumns : kNamedColumns + 1;
  for (int r = 0; r < rows; ++r)
    for (int c = 0; c < shownColumns; ++c) tableau->setCellText(r + 1, c, shared.dataGrid.at(r, layout_.columnSource[c]));
  bool marked = false;
  if (coded_) {
    for (int r = 0; r < rows; ++r) {
      markCommune(r + 1);
      marked = marked || tableau->cells().rowMark(r + 1).isValid();
    }
  }
  tableau->cells().endBatch();
  tableau->fitColumns();
  legende->setVisible(marked);
  selectStep(0);
}

void ExportWindow::markCommune(int row) {
  switch (coding_.communeMatchOf(row - 1)) {
    case CommuneMatch::Shared:
      tableau->cells().markRow(row, kShared,
                               QStringLiteral("Plusieurs communes portent ce nom de commune de naissance : "
                                              "vérifiez le code d'après le département de naissance."));
      break;
    case CommuneMatch::NotFound:
      tableau->cells().markRow(row, kNotFound,
                               QStringLiteral("Commune de naissance introuvable dans la liste INSEE : "
                                              "saisissez son code ou corrigez son nom, puis relancez le codage."));
      break;
    case CommuneMatch::None:
    case CommuneMatch::Found: tableau->cells().markRow(row, {}, {}); break;
  }
}

QString ExportWindow::pupilName(int record) const {
  const app::TextGrid& grid = app::shared().dataGrid;
  return grid.at(record, layout_.familyNameField) + u' ' + grid.at(record, layout_.firstNameField);
}

void ExportWindow::reachCell(int row, int col) {
  tableau->setRow(row);
  tableau->setCol(col);
  if (!cellReached_) {
    cellReached_ = true;
    QPalette palette = Text2->palette();
    palette.setColor(QPalette::Base, kEditing);
    Text2->setPalette(palette);
  }
  // Setting the text writes it back unchanged, through the edit handler.
  Text2->setText(tableau->Text());
  currentCol_ = col;
  currentRow_ = row;
}

void ExportWindow::editCell(const QString& text) {
  currentCol_ = tableau->Col();
  currentRow_ = tableau->Row();
  // Row 0 is the header: it has no record behind it.
  const int record = currentRow_ - 1;
  if (record < 0 || record >= app::kGridRows || currentCol_ < 0 || currentCol_ >= kTableColumns) return;
  const bool changed = tableau->Text() != text;
  tableau->setText(text);
  app::TextGrid& grid = app::shared().dataGrid;
  const QString name = currentCol_ < kNamedColumns ? columnNames()[currentCol_] : QString();
  Label2->setText(grid.at(record, layout_.firstNameField) + QStringLiteral("  ") +
                  grid.at(record, layout_.familyNameField) + u' ' + name);
  Label2->show();
  grid.at(record, layout_.columnSource[currentCol_]) = text;
  // Once coded, the columns of the birth commune hold codes: a code corrected by hand is the one
  // the export writes. Before, the commune column holds the name, which the coding looks up.
  if (changed && coded_) {
    if (currentCol_ == 6) coding_.setDepartementCode(record, text);
    if (currentCol_ == 7) {
      coding_.setCommuneCode(record, text);
      // The département of a commune is the start of its code.
      if (isCommuneCode(text)) {
        grid.at(record, layout_.columnSource[6]) = text.left(3);
        tableau->setCellText(currentRow_, 6, text.left(3));
        coding_.setDepartementCode(record, text.left(3));
      }
      markCommune(currentRow_);
    }
  }
}

void ExportWindow::cycleCivility() {
  const int record = currentRow_ - 1;
  if (record < 0 || record >= app::kGridRows) return;
  // 1, 2, 3, then 1 again; a text that is no number counts as 0.
  long long code = leadingNumber(Text2->text());
  if (code == 3) code = 0;
  Text2->setText(QString::number(code + 1));
  lastCivility_ = Text2->text();
  // The parental link follows: a civility above 1 gives link 1, any other link 2.
  const QString link = leadingNumber(lastCivility_) > 1 ? QStringLiteral("1") : QStringLiteral("2");
  app::shared().dataGrid.at(record, layout_.columnSource[19]) = link;
  tableau->setCellText(currentRow_, 19, link);
  // The current cell moves to the link, which counts as reaching it: the edit box then holds
  // the link, and a click on the civility reaches it again.
  const int row = currentRow_;
  tableau->setCurrentIndex(tableau->model()->index(row, 19));
  reachCell(row, 19);
}

void ExportWindow::showUaiWindow(bool withUai) {
  UAI& window = app::windows().show<UAI>();
  if (withUai) window.setText(schoolUai_);
}

bool ExportWindow::takeWaitingCoding() { return std::exchange(codingWaits_, false); }

void ExportWindow::runCoding() {
  platform::Services& ui = platform::services();
  if (schoolUai_.isEmpty() && !layout_.orvaline) {
    // The UAI goes into every record: it is asked for first, and the coding runs once given.
    codingWaits_ = true;
    ui.messageBox(QStringLiteral("Saisissez d'abord l'UAI de l'établissement, puis cliquez sur « Valider » : "
                                 "le codage se fera ensuite."));
    showUaiWindow(true);
    return;
  }
  codingWaits_ = false;
  selectStep(1);
  selectStep(2);
  InseeFiles files;
  ProgressBar1->setValue(0);
  ProgressBar1->show();
  try {
    files = readInseeFiles(communesFile(), countriesFile(), [this](int read, int lines) {
      if (ProgressBar1->maximum() != lines) ProgressBar1->setRange(0, lines);
      ProgressBar1->setValue(read);
    });
  } catch (const platform::FileError& e) {
    ProgressBar1->hide();
    ui.messageBox(e.message() + QStringLiteral("\nLe codage n'a pas été fait : le tableau reste tel qu'il était."), {},
                  platform::Buttons::Ok, platform::Icon::Critical);
    selectStep(0);
    return;
  }
  ProgressBar1->hide();
  // Each coding shows the files as they are now, once.
  communeLines_ = SearchableLines(files.communeTexts);
  countryLines_ = SearchableLines(files.countries);
  filterList(List3, communeLines_, filtre_communes->text());
  filterList(List2, countryLines_, filtre_pays->text());

  app::SharedState& shared = app::shared();
  coding_.run(layout_, shared.dataGrid, shared.rowCount, files.communes, schoolUai_, schoolYear(today()));
  coded_ = true;
  fillTable();
  ui.messageBox(kCodingDone + codingCounts(coding_.sharedCommunes(), coding_.communesNotFound()));
  selectStep(3);
}

void ExportWindow::codingWithoutUai() {
  platform::services().messageBox(
      QStringLiteral("Le codage n'a pas été fait : il demande l'UAI de l'établissement (7 chiffres et une lettre, "
                     "par exemple 0251234A), qui n'a pas été saisi."),
      {}, platform::Buttons::Ok, platform::Icon::Exclamation);
}

void ExportWindow::startExport() {
  platform::Services& ui = platform::services();
  if (!coded_) {
    ui.messageBox(QStringLiteral("Lancez d'abord le codage : « Mise à jour des champs vides et codage conforme aux "
                                 "nomenclatures »."),
                  {}, platform::Buttons::Ok, platform::Icon::Exclamation);
    return;
  }
  // A pupil without the codes of a commune of birth would stop the export at every file.
  const int rows = std::clamp<int>(app::shared().rowCount, 0, app::kGridRows);
  QStringList uncoded;
  for (int r = 0; r < rows; ++r) {
    if (!coding_.communeCodeOf(r).isEmpty() && !coding_.departementCodeOf(r).isEmpty()) continue;
    const QString born = app::shared().dataGrid.at(r, layout_.birthCommuneField).trimmed();
    uncoded << pupilName(r) + (born.isEmpty() || isCommuneCode(born) ? QString() : QStringLiteral(" (%1)").arg(born));
  }
  if (!uncoded.isEmpty()) {
    constexpr int kListed = 20;
    const qsizetype more = uncoded.size() - kListed;
    if (more > 0) {
      uncoded.resize(kListed);
      uncoded << QStringLiteral("… et %1 autre%2").arg(more).arg(more > 1 ? QStringLiteral("s") : QString());
    }
    ui.messageBox(QStringLiteral("L'exportation n'est pas lancée : ces élèves n'ont pas de code de commune ou de "
                                 "département de naissance. Saisissez-les dans les colonnes codeCommuneNaissance et "
                                 "codeDepartementNaissance, ou corrigez le nom et relancez le codage.\n\n%1")
                      .arg(uncoded.join(u'\n')),
                  {}, platform::Buttons::Ok, platform::Icon::Exclamation);
    return;
  }
  if (schoolUai_.isEmpty()) {
    ui.messageBox(QStringLiteral("L'exportation n'est pas lancée : saisissez d'abord l'UAI de l'établissement, qui "
                                 "entre dans les fichiers et leurs noms, puis cliquez sur « Valider »."),
                  {}, platform::Buttons::Ok, platform::Icon::Exclamation);
    showUaiWindow(true);
    return;
  }
  ProgressBar1->setRange(0, 4);
  ProgressBar1->setValue(0);
  ProgressBar1->show();
  const ExportResult result = runExport();
  ProgressBar1->hide();
  if (!result.complete) return;
  QStringList names;
  for (const QString& path : result.written) names << QFileInfo(path).fileName();
  ui.messageBox(QStringLiteral("Les quatre fichiers de l'exportation sont dans le dossier « %1 » :\n\n%2")
                    .arg(platform::dosPath(exportFolder(baseFolder())), names.join(u'\n')));
}

ExportResult ExportWindow::runExport() {
  app::SharedState& shared = app::shared();
  // Each step of the list moves the bar: steps 5 to 8 follow the four files.
  const auto step = [this](int reached) {
    selectStep(reached);
    if (ProgressBar1->isVisible()) ProgressBar1->setValue(std::clamp(reached - 4, 0, 4));
  };
  ExportJob job{layout_,    shared.dataGrid,     std::clamp<int>(shared.rowCount, 0, app::kGridRows),
                schoolUai_, schoolYear(today()), coding_, baseFolder(), step};
  return exportFiles(job);
}

ExportWindow::SearchableLines::SearchableLines(const QStringList& shown) : lines(shown) {
  forms.reserve(lines.size());
  for (const QString& line : lines) forms << searchForm(line);
}

void ExportWindow::filterList(QListWidget* list, const SearchableLines& lines, const QString& typed) {
  // The list is filled again with the lines kept: hiding forty thousand rows one by one would
  // take seconds at each key.
  const QString wanted = searchForm(typed.trimmed());
  QStringList kept;
  if (wanted.isEmpty()) {
    kept = lines.lines;
  } else {
    for (qsizetype i = 0; i < lines.lines.size(); ++i)
      if (lines.forms[i].contains(wanted)) kept << lines.lines[i];
  }
  platform::fillList(list, kept);
}

void ExportWindow::toggleInseeLists() {
  const bool show = inseeListsShown_ != 1;
  List3->setVisible(show);
  List2->setVisible(show);
  filtre_communes->setVisible(show);
  filtre_pays->setVisible(show);
  voir_insee->setText(show ? QStringLiteral("Masquer les listes INSEE") : QStringLiteral("Voir les listes INSEE"));
  platform::giveMnemonics(this);  // the new caption's letter
  inseeListsShown_ = show ? 1 : 0;
}

void ExportWindow::openNomenclatures() {
  const QString path = platform::programFile(QStringLiteral("nomenclatures.pdf"));
  // The shell says nothing when the document is missing; the user would wait for nothing.
  if (!QFileInfo(path).isFile()) {
    platform::services().messageBox(QStringLiteral("Le document des nomenclatures est introuvable :\n%1").arg(platform::dosPath(path)), {},
                                    platform::Buttons::Ok, platform::Icon::Exclamation);
    return;
  }
  platform::services().shellOpen(path);
}

bool ExportWindow::eventFilter(QObject* watched, QEvent* event) {
  if (watched == tableau || watched == tableau->viewport()) {
    switch (event->type()) {
      case QEvent::MouseButtonPress:
      case QEvent::MouseButtonDblClick:
      case QEvent::KeyPress: userMove_ = true; break;
      case QEvent::MouseButtonRelease:
      case QEvent::KeyRelease:
      case QEvent::FocusIn:
      case QEvent::FocusOut: userMove_ = false; break;
      default: break;
    }
    return false;
  }
  if (watched == Label1 && event->type() == QEvent::MouseButtonRelease &&
      static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
    showUaiWindow(true);
    return true;
  }
  return app::Window::eventFilter(watched, event);
}

void ExportWindow::closeEvent(QCloseEvent* event) {
  event->ignore();
  hide();
}

}  // namespace baseeleves
