/*
 * Implements the main window's list editor: a password gate for Orvaline bases, a field frame
 * filled from the active table's field names, a filter pane that builds a one- or two-condition
 * query, and a grid of the ticked fields. Every load (preset, handover or reinitialise) goes
 * through loadActiveTable. It either opens the gate and publishes zero rows until confirmPassword
 * succeeds, or reads the whole table. Records, field names and chosen-field flags go into the
 * shared state, and publishRows tells it the new count, so other windows see the same rows.
 * runSearch replaces those rows with a query result; showList, the clipboard copy and the file
 * save all work from the shared rows and the ticks in List1.
 */
#include "editor/list_editor.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "editor/flex_grid.h"
#include "editor/list_output.h"
#include "editor/query_text.h"
#include "editor/record_reader.h"
#include "platform/accessibility.h"
#include "platform/dao.h"
#include "platform/error_messages.h"
#include "platform/pick_list.h"
#include "platform/program_folder.h"
#include "platform/services.h"
#include "platform/wine_paths.h"

namespace editor {

namespace {

const QString kNoRecord = QStringLiteral("Il n'y a pas de fiche enregistrée dans le logiciel");
const QString kNoFolder = QStringLiteral("le programme ne trouve pas le répertoire des données ORVALINE ");
const QString kWrongPassword = QStringLiteral("Mot de passe incorrect");

// The gate's line on the base it opens, as the user knows its path.
QString gateText(const QString& base) {
  return QStringLiteral("Connexion directe   à    %1  Sinon Annuler").arg(base);
}

// Every list is a PickList; a null colour leaves its style alone.
QListWidget* makeList(QWidget* parent, const char* name, const char* colour) {
  auto* list = new platform::PickList(parent);
  list->setObjectName(QString::fromUtf8(name));
  if (colour) list->setStyleSheet(QStringLiteral("QListWidget { background: %1; }").arg(QLatin1String(colour)));
  return list;
}

// The flags leave out Qt::ItemIsUserCheckable, so the view does not toggle the box itself; the
// lists that take ticks get them from platform::tickOnClickOrSpace.
void addItem(QListWidget* list, const QString& text, bool checkable) {
  auto* item = new QListWidgetItem(text, list);
  if (checkable) {
    item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
    item->setCheckState(Qt::Unchecked);
  }
}

QPushButton* makeButton(QWidget* parent, const char* name, const QString& caption) {
  auto* button = new QPushButton(caption, parent);
  button->setObjectName(QString::fromUtf8(name));
  return button;
}

// Empty when the list has no current item, which runSearch reads as nothing chosen.
QString currentText(const QListWidget* list) {
  const QListWidgetItem* item = list->currentItem();
  return item ? item->text() : QString();
}

}  // namespace

// A row past the end counts as not ticked.
bool isTicked(const QListWidget* list, int row) {
  const QListWidgetItem* item = list->item(row);
  return item && item->checkState() == Qt::Checked;
}

// Rows past the end are ignored, so ticking rows 0 and 1 on a table with a single field ticks just
// the one.
void setTicked(QListWidget* list, int row, bool ticked) {
  if (QListWidgetItem* item = list->item(row)) item->setCheckState(ticked ? Qt::Checked : Qt::Unchecked);
}

ListEditor::ListEditor(QWidget* parent) : app::MainBody(parent), shared_(app::shared()) {
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(6, 6, 6, 6);
  // The gate first: Tab goes through the controls in the order they are seen, top down.
  buildGate();
  buildFieldFrame();
  layout->addWidget(gate_, 0, Qt::AlignHCenter | Qt::AlignTop);
  layout->addWidget(frame1_, 1);
  layout->addStretch(0);
}

void ListEditor::buildFieldFrame() {
  frame1_ = new QGroupBox(QStringLiteral("liste des champs"), this);
  frame1_->setObjectName(QStringLiteral("Frame1"));
  frame1_->hide();
  auto* outer = new QVBoxLayout(frame1_);

  text2_ = new QLineEdit(frame1_);
  text2_->setObjectName(QStringLiteral("Text2"));
  text2_->setReadOnly(true);
  outer->addWidget(text2_);

  auto* middle = new QHBoxLayout;
  auto* fieldsColumn = new QVBoxLayout;
  auto* label1 = new QLabel(QStringLiteral("Cochez les champs qui figureront dans  la liste"), frame1_);
  label1->setObjectName(QStringLiteral("Label1"));
  fieldsColumn->addWidget(label1);
  list1_ = makeList(frame1_, "List1", "#C0FFC0");
  // Three columns of check boxes, as many rows as the height allows.
  list1_->setFlow(QListView::TopToBottom);
  list1_->setWrapping(true);
  list1_->setResizeMode(QListView::Adjust);
  // Each cell of the wrapping list is 150 pixels wide, and the minimum width fits three of them
  // plus a margin.
  list1_->setGridSize(QSize(150, fontMetrics().height() + 4));
  list1_->setMinimumWidth(3 * 150 + 8);
  platform::tickOnClickOrSpace(list1_);
  fieldsColumn->addWidget(list1_, 1);
  middle->addLayout(fieldsColumn, 1);

  filter_ = new QGroupBox(QStringLiteral("filtrer  : cocher le champ, l'opérateur ,puis inscrivez le critère"), frame1_);
  filter_->setObjectName(QStringLiteral("filtre"));
  buildFilterFrame(filter_);
  // The filter pane stays hidden until Filtrer is pressed.
  filter_->hide();
  middle->addWidget(filter_, 2);

  auto* buttons = new QVBoxLayout;
  auto* tous = makeButton(frame1_, "tous", QStringLiteral("cocher tous les champs"));
  auto* aucun = makeButton(frame1_, "aucun", QStringLiteral("Un seul champ"));
  auto* initialiser = makeButton(frame1_, "initialiser", QStringLiteral("Initialiser"));
  resultat_ = new QLineEdit(frame1_);
  resultat_->setObjectName(QStringLiteral("résultat"));
  resultat_->setReadOnly(true);
  resultat_->setStyleSheet(QStringLiteral("QLineEdit { background: #FFFFC0; }"));
  resultat_->setMinimumWidth(260);
  filtrer_ = makeButton(frame1_, "filtrer", QStringLiteral("Filtrer"));
  filtrer_->setDefault(true);
  auto* voir = makeButton(frame1_, "voir_liste", QStringLiteral("Voir la liste "));
  auto* copier = makeButton(frame1_, "copier", QStringLiteral("copier dans le presse-papier"));
  copier->setToolTip(QStringLiteral("Vous pouvez ouvrir un traitement de texte ou un tableur et y coller la liste "));
  auto* frame2 = new QGroupBox(frame1_);
  frame2->setObjectName(QStringLiteral("Frame2"));
  frame2->setStyleSheet(QStringLiteral("QGroupBox#Frame2 { background: #C0C0C0; }"));
  auto* frame2Layout = new QVBoxLayout(frame2);
  auto* enregistrer = makeButton(frame2, "enregistrer", QStringLiteral("Enregistrer dans un fichier"));
  extCsv_ = new QCheckBox(QStringLiteral("fichier pour tableur format csv"), frame2);
  extCsv_->setObjectName(QStringLiteral("ext_csv"));
  extRtf_ = new QCheckBox(QStringLiteral("fichier texte format rtf"), frame2);
  extRtf_->setObjectName(QStringLiteral("ext_rtf"));
  frame2Layout->addWidget(enregistrer);
  frame2Layout->addWidget(extCsv_);
  frame2Layout->addWidget(extRtf_);
  for (QWidget* w : std::initializer_list<QWidget*>{tous, aucun, initialiser, resultat_, filtrer_, voir, copier, frame2})
    buttons->addWidget(w);
  buttons->addStretch(1);
  middle->addLayout(buttons);
  outer->addLayout(middle, 2);

  grid_ = new FlexGrid(frame1_);
  grid_->setObjectName(QStringLiteral("tableau2"));
  outer->addWidget(grid_, 3);

  // What a screen reader announces for each box, rather than the frame's caption.
  platform::describeBy(text2_, QStringLiteral("Origine des données"));
  platform::describeBy(list1_, label1);
  platform::describeBy(resultat_, QStringLiteral("Résultat de la recherche"));
  platform::describeBy(grid_, QStringLiteral("Liste des fiches"));

  connect(tous, &QPushButton::clicked, this, &ListEditor::tickAll);
  connect(aucun, &QPushButton::clicked, this, &ListEditor::keepFirstOnly);
  connect(initialiser, &QPushButton::clicked, this, &ListEditor::reinitialise);
  // Filtrer only opens the pane and clears the previous count; the search runs from the pane's own
  // button.
  connect(filtrer_, &QPushButton::clicked, this, [this] {
    resultat_->clear();
    filter_->show();
  });
  connect(voir, &QPushButton::clicked, this, &ListEditor::showList);
  connect(copier, &QPushButton::clicked, this, &ListEditor::copyToClipboard);
  connect(enregistrer, &QPushButton::clicked, this, &ListEditor::saveListFile);
}

void ListEditor::buildFilterFrame(QWidget* parent) {
  auto* grid = new QGridLayout(parent);
  list2_ = makeList(parent, "List2", nullptr);
  platform::tickOnClickOrSpace(list2_);
  list3_ = makeList(parent, "List3", nullptr);
  list3_->setMaximumWidth(90);
  list3_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  auto* label4 = new QLabel(QStringLiteral("critère "), parent);
  label4->setObjectName(QStringLiteral("Label4"));
  critere_ = new QLineEdit(parent);
  critere_->setObjectName(QStringLiteral("critere"));
  critere_->setToolTip(QStringLiteral(
      "par exemple : cochez  \"niveau\" , sélectionnez =, puis écrivez CM2 dans la case critère"));
  auto* label3 = new QLabel(QStringLiteral("ordre croissant  suivant :"), parent);
  label3->setObjectName(QStringLiteral("Label3"));
  list4_ = makeList(parent, "List4", nullptr);
  et_ = new QRadioButton(QStringLiteral("ET"), parent);
  et_->setObjectName(QStringLiteral("ET"));
  ou_ = new QRadioButton(QStringLiteral("OU"), parent);
  ou_->setObjectName(QStringLiteral("OU"));
  list5_ = makeList(parent, "List5", nullptr);
  platform::tickOnClickOrSpace(list5_);
  list6_ = makeList(parent, "List6", nullptr);
  list6_->setMaximumWidth(90);
  list6_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  label2_ = new QLabel(QStringLiteral("critère2"), parent);
  label2_->setObjectName(QStringLiteral("Label2"));
  critere2_ = new QLineEdit(parent);
  critere2_->setObjectName(QStringLiteral("critere2"));
  auto* recherche = makeButton(parent, "recherche", QStringLiteral("Lancer la rechercher"));
  auto* masquer = makeButton(parent, "masquer_filtre", QStringLiteral("X"));
  masquer->setStyleSheet(QStringLiteral("QPushButton { background: #FF0000; color: white; font-weight: bold; }"));
  masquer->setMaximumWidth(32);

  auto* value1 = new QVBoxLayout;
  value1->addWidget(label4);
  value1->addWidget(critere_);
  value1->addWidget(label3);
  value1->addWidget(list4_);
  auto* joins = new QHBoxLayout;
  joins->addWidget(et_);
  joins->addWidget(ou_);
  value1->addLayout(joins);
  auto* value2 = new QVBoxLayout;
  value2->addWidget(label2_);
  value2->addWidget(critere2_);
  value2->addStretch(1);
  auto* actions = new QHBoxLayout;
  actions->addWidget(recherche, 1);
  actions->addWidget(masquer);

  grid->addWidget(list2_, 0, 0);
  grid->addWidget(list3_, 0, 1);
  grid->addLayout(value1, 0, 2);
  grid->addWidget(list5_, 1, 0);
  grid->addWidget(list6_, 1, 1);
  grid->addLayout(value2, 1, 2);
  grid->addLayout(actions, 2, 0, 1, 3);
  list5_->setMinimumHeight(100);
  list6_->setMinimumHeight(100);
  // The second condition's controls stay hidden until ET or OU is clicked.
  for (QWidget* w : std::initializer_list<QWidget*>{list5_, list6_, label2_, critere2_}) w->hide();

  auto showSecond = [this] {
    for (QWidget* w : std::initializer_list<QWidget*>{list5_, list6_, label2_, critere2_}) w->show();
  };
  connect(et_, &QRadioButton::clicked, this, showSecond);
  connect(ou_, &QRadioButton::clicked, this, showSecond);
  connect(masquer, &QPushButton::clicked, this, [this] {
    // Hides the pane together with the second condition's controls.
    for (QWidget* w : std::initializer_list<QWidget*>{filter_, list5_, list6_, critere2_, label2_}) w->hide();
  });
  connect(recherche, &QPushButton::clicked, this, &ListEditor::runSearch);

  platform::describeBy(list2_, QStringLiteral("Champ du critère"));
  platform::describeBy(list3_, QStringLiteral("Opérateur du critère"));
  platform::describeBy(critere_, label4);
  platform::describeBy(list4_, label3);
  platform::describeBy(list5_, QStringLiteral("Champ du critère2"));
  platform::describeBy(list6_, QStringLiteral("Opérateur du critère2"));
  platform::describeBy(critere2_, label2_);
}

// The gate is built hidden; openPasswordGate() shows it and names the base in it.
void ListEditor::buildGate() {
  gate_ = new QGroupBox(QStringLiteral("Contrôle de l'accès  aux données du logiciel \" Orvaline\""), this);
  gate_->setObjectName(QStringLiteral("mdpasse"));
  gate_->hide();
  gate_->setMinimumWidth(560);
  auto* layout = new QVBoxLayout(gate_);
  // Names the base being opened (openPasswordGate()), whichever Orvaline base it is.
  gateBase_ = new QLabel(gateText(QStringLiteral("C:\\ORVALINE\\ORVALINE.MDB")), gate_);
  gateBase_->setObjectName(QStringLiteral("Label6"));
  auto* label5 = new QLabel(QStringLiteral("Saisissez le mot de passe du logiciel Orvaline"), gate_);
  label5->setObjectName(QStringLiteral("Label5"));
  password_ = new QLineEdit(gate_);
  password_->setObjectName(QStringLiteral("Text1"));
  password_->setEchoMode(QLineEdit::Password);
  auto* ok = makeButton(gate_, "Command2", QStringLiteral("ok"));
  auto* annuler = makeButton(gate_, "annuler", QStringLiteral("Annuler"));
  auto* buttons = new QHBoxLayout;
  buttons->addWidget(ok);
  buttons->addWidget(annuler);
  layout->addWidget(gateBase_);
  layout->addWidget(label5);
  layout->addWidget(password_);
  layout->addLayout(buttons);
  platform::describeBy(password_, label5);
  connect(ok, &QPushButton::clicked, this, &ListEditor::confirmPassword);
  connect(annuler, &QPushButton::clicked, this, &ListEditor::cancelPassword);
}

// The preset fills the active base's path and table. The grid is emptied before the reload. The
// field frame is shown only when asked, and otherwise keeps the visibility it had.
void ListEditor::applyPreset(const schooldb::Preset& preset, bool showFieldList) {
  schooldb::apply(preset, shared_.activeBase);
  grid_->Clear();
  if (showFieldList) frame1_->show();
  loadActiveTable();
}

// A base handed over by the browser takes precedence over the default preset.
void ListEditor::mainWindowLoaded() {
  if (!shared_.handOverPath.isEmpty())
    handOverLoad();
  else
    applyPreset(schooldb::orvalinePreset(), /*showFieldList=*/false);
}

// Only the path comes from the handover; the base browser has already set the table name and last
// field index in the shared state.
void ListEditor::handOverLoad() {
  shared_.activeBase.basePath = shared_.handOverPath;
  frame1_->show();
  loadActiveTable();
}

void ListEditor::loadActiveTable() {
  // Cleared first, so a gate left waiting for an earlier base cannot make a later confirm read
  // this one.
  awaitingPassword_ = false;
  // The gate is tried only for Orvaline paths, and only opens when a password can be read.
  const bool guarded = schooldb::isOrvalinePath(shared_.activeBase.basePath) && openPasswordGate();
  text2_->setText(QStringLiteral("Données de : ") + platform::dosPath(shared_.activeBase.basePath));
  if (guarded) {
    // The pupils of a guarded base reach the shared records only behind the right password:
    // until then the list is empty, for this window and every other.
    resultat_->clear();
    clearLists();
    publishRows(0);
    awaitingPassword_ = true;
    return;
  }
  // A gate left open for an earlier base has nothing more to guard.
  gate_->hide();
  readActiveTable();
}

// Reads the first field of the first row of table passe. A Null value or any engine error means no
// gate. On success the password is kept, the gate names the base and takes focus, and the field
// frame is hidden.
bool ListEditor::openPasswordGate() {
  try {
    auto base = dao::Database::open(schooldb::localPath(shared_.activeBase.basePath));
    auto records = base->openRecordset(QStringLiteral("SELECT * FROM passe"));
    records->moveFirst();
    const std::optional<QString> password = records->value(0);
    records->close();
    base->close();
    if (!password) return false;  // a Null password cannot be typed: as a missing one
    storedPassword_ = *password;
  } catch (const jet::Error&) {
    return false;  // no gate: the load itself says what is wrong with the base
  }
  password_->clear();
  gateBase_->setText(gateText(platform::dosPath(shared_.activeBase.basePath)));
  frame1_->hide();
  gate_->show();
  password_->setFocus();
  return true;
}

void ListEditor::clearLists() {
  for (QListWidget* list : {list1_, list2_, list4_, list3_, list5_, list6_}) list->clear();
}

// rowsRead_ is how many rows showList draws and shownCount_ the count it reports; newRecords
// passes the count to the shared state.
void ListEditor::publishRows(int rows) {
  rowsRead_ = rows;
  shownCount_ = rows;
  shared_.newRecords(rows);
}

// Reads the whole active table into the shared records and refills every field and operator list
// from its field names.
void ListEditor::readActiveTable() {
  app::ActiveBase& active = shared_.activeBase;
  resultat_->clear();
  clearLists();
  ReadOutcome outcome;
  try {
    auto base = dao::Database::open(schooldb::localPath(active.basePath));
    auto records = base->openRecordset(wholeTableStatement(active.tableName));
    const int fieldCount = records->fieldCount();
    const int wanted = active.lastFieldIndex;
    // A negative result means there is no field to read; it is thrown as an engine error so that
    // it is reported like any other failure.
    const int last = fittingLastField(wanted, fieldCount);
    if (last < 0) throw jet::Error(jet::kItemNotFound, "table sans champ");
    // The fitted index is written back, so later searches and the tick loops use the same width.
    active.lastFieldIndex = static_cast<app::Count16>(last);
    readFieldNames(*records, last, shared_.fieldNames);
    // List1 ticks, both condition lists and the sort list all take the same names, in field order.
    for (int f = 0; f <= last; ++f) addItem(list1_, shared_.fieldNames[f], true);
    for (int f = 0; f <= last; ++f) {
      addItem(list2_, shared_.fieldNames[f], true);
      addItem(list5_, shared_.fieldNames[f], true);
      addItem(list4_, shared_.fieldNames[f], false);
    }
    // The sort defaults to the first field.
    list4_->setCurrentRow(0);
    for (const char* op : kOperators) addItem(list3_, QString::fromUtf8(op), false);
    for (const char* op : kOperators) addItem(list6_, QString::fromUtf8(op), false);
    // The first two fields are ticked by default; with one field only the first takes a tick.
    setTicked(list1_, 0, true);
    setTicked(list1_, 1, true);
    // Told whenever the fields asked for reach past the capacity: the base browser leaves a wide
    // table's lastFieldIndex at the last field that fits.
    if (wanted >= app::kGridFields - 1 && fieldCount > app::kGridFields) {
      platform::services().messageBox(
          QStringLiteral("La table « %1 » compte %2 champs ; le programme en lit au plus %3 : les %4 derniers "
                         "champs ont été laissés de côté.")
              .arg(active.tableName)
              .arg(fieldCount)
              .arg(app::kGridFields)
              .arg(fieldCount - app::kGridFields),
          {}, platform::Buttons::Ok, platform::Icon::Exclamation);
    }
    // An empty table is reported but not treated as a failure: outcome stays at zero rows and that
    // count is published.
    if (records->eof()) {
      platform::services().messageBox(kNoRecord);
    } else {
      outcome = readRecords(*records, last, shared_.dataGrid);
    }
    records->close();
    base->close();
  } catch (const jet::Error& e) {
    if (e.number() == jet::kPathNotFound) {
      platform::services().messageBox(kNoFolder);
    } else {
      reportFailure(e.number(), active.tableName);
    }
    // Nothing half-read stays published: the shared records are those of a whole load or
    // none at all.
    if (rowsRead_ > 0 || shared_.rowCount > 0) publishRows(0);
    return;
  }
  // Published only after the whole read succeeded and the base is closed.
  publishRows(outcome.rowsRead);
  // The fields ticked by default name the pupils before any list is shown: the windows per
  // pupil opened straight after the load would otherwise show blank names.
  publishChosenFields();
  if (outcome.leftOut > 0) {
    platform::services().messageBox(
        QStringLiteral("La table « %1 » compte %2 fiches ; la capacité du programme est de %3 fiches : les %4 "
                       "dernières fiches n'ont pas été lues.")
            .arg(active.tableName)
            .arg(outcome.leftOut + outcome.rowsRead)
            .arg(app::kGridRows)
            .arg(outcome.leftOut),
        {}, platform::Buttons::Ok, platform::Icon::Exclamation);
  }
  // On an Orvaline base with enough fields, the first condition is prefilled with the class-number
  // field, the first operator and the default class, so pressing the search button lists that
  // class.
  if (schooldb::isOrvalinePath(active.basePath) && list2_->count() > schooldb::kClassNumberField) {
    setTicked(list2_, schooldb::kClassNumberField, true);
    list2_->setCurrentRow(schooldb::kClassNumberField);
    list3_->setCurrentRow(0);
    critere_->setText(QString::fromLatin1(schooldb::kDefaultClass));
  }
}

void ListEditor::reportFailure(int number, const QString& table) {
  platform::services().messageBox(platform::errorMessage(number, shared_.activeBase.basePath, table), {},
                                  platform::Buttons::Ok, platform::Icon::Critical);
}

void ListEditor::confirmPassword() {
  // The comparison ignores case. A wrong password keeps the gate up and the shared rows at zero.
  if (password_->text().compare(storedPassword_, Qt::CaseInsensitive) != 0) {
    platform::services().messageBox(kWrongPassword);
    return;
  }
  gate_->hide();
  frame1_->show();
  // Only a load that stopped at the gate reads the table now; otherwise confirming just swaps the
  // gate for the field frame.
  if (awaitingPassword_) {
    awaitingPassword_ = false;
    readActiveTable();
  }
}

// Cancelling hides the gate without showing the field frame or reading, so the shared rows stay at
// zero from the guarded load.
void ListEditor::cancelPassword() {
  gate_->hide();
  awaitingPassword_ = false;
}

void ListEditor::tickAll() {
  // lastSharedField bounds the loop to the fields the shared records hold.
  for (int f = 0; f <= app::lastSharedField(shared_.activeBase); ++f) setTicked(list1_, f, true);
}

void ListEditor::keepFirstOnly() {
  // Unticks fields 1 onward and leaves field 0 as it was.
  for (int f = 1; f <= app::lastSharedField(shared_.activeBase); ++f) setTicked(list1_, f, false);
}

// Reloads first, so the grid is empty after the fresh read.
void ListEditor::reinitialise() {
  loadActiveTable();
  grid_->Clear();
}

// Builds the WHERE clause from the chosen field, operator and criterion of one or two conditions,
// reads the matching rows into the shared records, then shows them.
void ListEditor::runSearch() {
  resultat_->clear();
  const app::ActiveBase& active = shared_.activeBase;
  Condition first{currentText(list2_), currentText(list3_), critere_->text()};
  Condition second{currentText(list5_), currentText(list6_), critere2_->text()};
  // With neither ET nor OU ticked, the search has a single condition and the second controls are
  // ignored.
  const Join join = ou_->isChecked() ? Join::Or : (et_->isChecked() ? Join::And : Join::None);
  if (first.field.isEmpty() || first.op.isEmpty() ||
      (join != Join::None && (second.field.isEmpty() || second.op.isEmpty())))
    return;  // no field or no operator chosen: there is no condition to search on
  const QString sortField = currentText(list4_);
  // A sort field chosen here is kept in the active base for later searches; with none chosen, the
  // earlier one stays.
  if (!sortField.isEmpty()) shared_.activeBase.sortField = sortField;
  whereClause_ = whereText(first, join, second);
  const QString statement = selectStatement(active.tableName, whereClause_, active.sortField);
  lastStatement_ = statement;
  ReadOutcome outcome;
  try {
    auto base = dao::Database::open(schooldb::localPath(active.basePath));
    auto records = base->openRecordset(statement);
    // Uses the same field fitting as the load, so a search reads the columns the field lists show.
    const int last = fittingLastField(active.lastFieldIndex, records->fieldCount());
    readFieldNames(*records, last, shared_.fieldNames);
    outcome = readRecords(*records, last, shared_.dataGrid);
    records->close();
    base->close();
  } catch (const jet::Error& e) {
    // These four engine errors come from a criterion that does not suit the field and get a plain
    // message; others get the full error text. On any failure the previous rows stay published.
    if (e.number() == jet::kTooFewParameters || e.number() == jet::kTypeMismatch ||
        e.number() == jet::kSyntaxError || e.number() == jet::kConversion) {
      platform::services().messageBox(
          QStringLiteral("La recherche n'a pas pu être faite : le critère ne convient pas au champ choisi."), {},
          platform::Buttons::Ok, platform::Icon::Exclamation);
    } else {
      reportFailure(e.number(), active.tableName);
    }
    return;
  }
  // A search that matches nothing empties the list: the windows that act on the current
  // records must not act on those of the previous search.
  publishRows(outcome.rowsRead);
  showList();
}

// The indexes of the ticked fields in List1, in field order.
std::vector<int> ListEditor::tickedFields() const {
  std::vector<int> fields;
  for (int f = 0; f <= app::lastSharedField(shared_.activeBase); ++f)
    if (isTicked(list1_, f)) fields.push_back(f);
  return fields;
}

void ListEditor::showList() {
  GridModel& cells = grid_->cells();
  cells.beginBatch();
  grid_->Clear();
  // Two rows more than the records: row 0 takes the field names, rows 1 to rowsRead_ take the
  // data, and the last row stays empty.
  grid_->setRows(rowsRead_ + 2);
  // The ticks at the moment of showing become the shared choice of fields.
  publishChosenFields();
  const std::vector<int> shown = tickedFields();
  // One column per ticked field; with none the grid keeps the columns it had.
  if (!shown.empty()) grid_->setCols(static_cast<int>(shown.size()));
  int column = -1;
  // Names start at column 0, so the first ticked field sits in the grey fixed column.
  for (int f : shown) grid_->setCellText(0, ++column, shared_.fieldNames[f]);
  for (int r = 0; r < rowsRead_; ++r) {
    column = -1;
    for (int f : shown) grid_->setCellText(r + 1, ++column, shared_.dataGrid.at(r, f));
  }
  cells.endBatch();
  grid_->fitColumns();
  // Example: 0 or 1 gives " fiche" and 3 gives " fiches".
  resultat_->setText(QStringLiteral(" réponse à votre recherche: ") + QString::number(shownCount_) +
                     (shownCount_ < 2 ? QStringLiteral(" fiche") : QStringLiteral(" fiches")));
}

void ListEditor::publishChosenFields() {
  // -1 marks a ticked field and 0 an unticked one.
  for (int f = 0; f <= app::lastSharedField(shared_.activeBase); ++f)
    shared_.fieldChosen[f] = isTicked(list1_, f) ? -1 : 0;
}

ListSource ListEditor::currentList() const {
  // The list that the clipboard and the file take: the shared names and rows, the fields ticked
  // now, and the number of rows read.
  return ListSource{&shared_.fieldNames, &shared_.dataGrid, tickedFields(), rowsRead_};
}

void ListEditor::saveListFile() {
  platform::FileDialogRequest request;
  request.initialFolder = platform::workFolder();
  const std::optional<QString> chosen = platform::services().saveFileDialog(request);
  if (!chosen) return;
  // The file name's extension follows the two check boxes, through listFilePath.
  savePath_ = listFilePath(*chosen, extCsv_->isChecked(), extRtf_->isChecked());
  QString reason;
  if (!writeListFile(savePath_, listFileText(currentList()), &reason)) {
    platform::services().messageBox(
        QStringLiteral("Le fichier « %1 » n'a pas pu être enregistré, car %2. S'il existait, il est resté tel "
                       "qu'il était.")
            .arg(platform::dosPath(savePath_), reason),
        {}, platform::Buttons::Ok, platform::Icon::Critical);
  }
}

void ListEditor::copyToClipboard() {
  platform::Services& services = platform::services();
  services.clipboardClear();
  services.clipboardSetText(clipboardText(currentList()));
  // The main-body factory connects this signal to showing the paste window.
  Q_EMIT pasteWindowWanted();
}

}  // namespace editor
