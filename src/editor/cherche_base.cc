#include "editor/cherche_base.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>
#include <exception>
#include <memory>

#include "app/extrac.h"
#include "app/shared_state.h"
#include "editor/mod_nom_base.h"
#include "jet/util/error.h"
#include "platform/accessibility.h"
#include "platform/dao.h"
#include "platform/error_messages.h"
#include "platform/named.h"
#include "platform/services.h"
#include "platform/wine_paths.h"

namespace editor {

namespace {

using platform::named;

const QString kCaption = QStringLiteral("Recherche d'une base");
// The attribute bits by which the engine marks its own tables and hidden system objects.
constexpr quint32 kSystemObject = 0x80000002u;

std::unique_ptr<dao::Database> openBase(const QString& path) {
  return dao::Database::open(platform::resolveDosPath(path));
}

}  // namespace

cherche_base::cherche_base(QWidget* parent) : app::Window(parent) {
  setObjectName(QStringLiteral("cherche_base"));
  setWindowTitle(kCaption);
  // Off the taskbar, with a close box and no minimise or maximise box.
  setWindowFlags(Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);

  cmdBase = named(new QPushButton(QStringLiteral("Rechercher la Base..."), this), "cmdBase");
  Text1 = named(new QLineEdit(this), "Text1");
  Text1->setReadOnly(true);
  Text1->setStyleSheet(QStringLiteral("QLineEdit { background-color: #FFFFC0; color: black; }"));
  Label4 = named(new QLabel(QStringLiteral("Sélectionner une des tables de la base "), this), "Label4");
  Label1 = named(new QLabel(QStringLiteral("Tables :"), this), "Label1");
  Label2 = named(new QLabel(QStringLiteral("Champs :"), this), "Label2");
  Label3 = named(new QLabel(QStringLiteral("Index :"), this), "Label3");
  lstTables = named(new QListWidget(this), "lstTables");
  lstFields = named(new QListWidget(this), "lstFields");
  lstIndexes = named(new QListWidget(this), "lstIndexes");
  chkSys = named(new QCheckBox(QStringLiteral("Tables système"), this), "chkSys");
  Command1 = named(new QPushButton(QStringLiteral("Afficher la table dans le  Quillon"), this), "Command1");
  platform::describeBy(Text1, QStringLiteral("Base choisie"));
  platform::describeBy(lstTables, Label1);
  platform::describeBy(lstFields, Label2);
  platform::describeBy(lstIndexes, Label3);

  auto* layout = new QVBoxLayout(this);
  auto* top = new QHBoxLayout;
  top->addWidget(cmdBase);
  top->addWidget(Text1, 1);
  layout->addLayout(top);
  layout->addSpacing(6);
  layout->addWidget(Label4);
  auto* lists = new QGridLayout;
  lists->addWidget(Label1, 0, 0);
  lists->addWidget(Label2, 0, 1);
  lists->addWidget(Label3, 0, 2);
  lists->addWidget(lstTables, 1, 0);
  lists->addWidget(lstFields, 1, 1);
  lists->addWidget(lstIndexes, 1, 2);
  lists->addWidget(chkSys, 2, 0);
  layout->addLayout(lists, 1);
  auto* bottom = new QHBoxLayout;
  bottom->addStretch();
  bottom->addWidget(Command1);
  layout->addLayout(bottom);
  setFixedSize(QSize(640, 420).expandedTo(sizeHint()));
  centre();

  connect(cmdBase, &QPushButton::clicked, this, [this] { chooseBase(); });
  connect(chkSys, &QCheckBox::toggled, this, [this] { listTables(); });
  // On selection, by mouse or keys; not on the current item a list sets itself on focus,
  // which would choose a table the user never picked.
  connect(lstTables, &QListWidget::itemSelectionChanged, this, [this] {
    const QList<QListWidgetItem*> picked = lstTables->selectedItems();
    if (!filling_ && !picked.isEmpty()) chooseTable(picked.front()->text());
  });
  connect(Command1, &QPushButton::clicked, this, [this] { showTable(); });
}

void cherche_base::chooseBase() {
  app::SharedState& s = app::shared();
  s.handOverPath = ModNomBase::chooseBaseToOpen();
  awaitingTable_ = false;
  if (s.handOverPath.isEmpty()) {
    // The choice was cancelled and no base is handed over any more: the lists must not go on
    // showing the tables of one.
    setWindowTitle(kCaption);
    filling_ = true;
    lstTables->clear();
    lstFields->clear();
    lstIndexes->clear();
    filling_ = false;
    Text1->clear();
    return;
  }
  setWindowTitle(platform::dosPath(s.handOverPath));
  listTables();
  awaitingTable_ = !s.handOverPath.isEmpty();
}

void cherche_base::listTables() {
  app::SharedState& s = app::shared();
  filling_ = true;
  lstTables->clear();
  lstFields->clear();
  lstIndexes->clear();
  filling_ = false;
  if (s.handOverPath.isEmpty()) {
    // No base to list (the box ticked before any base was chosen).
    Text1->clear();
    return;
  }
  const QString path = s.handOverPath;
  Text1->setText(platform::dosPath(path));
  std::vector<dao::TableDefInfo> defs;
  if (!readTableDefs(path, defs)) return;
  filling_ = true;
  for (const dao::TableDefInfo& def : defs)
    if (chkSys->isChecked() || (def.attributes & kSystemObject) == 0) lstTables->addItem(def.name);
  filling_ = false;
}

void cherche_base::chooseTable(const QString& tableName) {
  app::SharedState& s = app::shared();
  const QString path = s.handOverPath;
  std::vector<dao::TableDefInfo> defs;
  if (!readTableDefs(path, defs)) return;
  const dao::TableDefInfo* def = nullptr;
  for (const dao::TableDefInfo& d : defs)
    if (d.name == tableName) def = &d;
  lstFields->clear();
  lstIndexes->clear();
  if (!def) {
    // The file changed since its tables were listed.
    platform::services().messageBox(
        QStringLiteral("La table « %1 » n'existe plus dans la base %2.").arg(tableName, platform::dosPath(path)), kCaption,
        platform::Buttons::Ok, platform::Icon::Exclamation);
    listTables();
    return;
  }
  s.activeBase.tableName = def->name;
  for (const dao::FieldInfo& f : def->fields) lstFields->addItem(f.name);
  // A table wider than the shared records is used with the fields they hold; the load says
  // how many were left out.
  s.activeBase.lastFieldIndex = app::lastFieldIndexFor(static_cast<int>(def->fields.size()));
  for (const dao::IndexInfo& i : def->indexes) lstIndexes->addItem(i.name);
  awaitingTable_ = false;
}

void cherche_base::showTable() {
  if (awaitingTable_) {
    // The shared state still names a table of the base handed over before: the main window
    // would read that table's fields from this base.
    platform::services().messageBox(
        QStringLiteral("Sélectionnez d'abord une des tables de la base, dans la liste « Tables »."), kCaption,
        platform::Buttons::Ok, platform::Icon::Exclamation);
    return;
  }
  app::windows().hide<cherche_base>();
  // A fresh main window, whose load handler opens the base handed over.
  app::windows().unload<app::extrac>();
  app::windows().show<app::extrac>();
}

void cherche_base::closeEvent(QCloseEvent* event) {
  // The main window is unloaded while this window is open: closing it is the way back, as
  // its button is, not a way to leave the program running with no window.
  event->ignore();
  showTable();
}

bool cherche_base::readTableDefs(const QString& path, std::vector<dao::TableDefInfo>& defs) {
  try {
    std::unique_ptr<dao::Database> db = openBase(path);
    defs = db->tableDefs();
    db->close();
    return true;
  } catch (const jet::Error& e) {
    refuseBase(path, e.number());
  } catch (const std::exception&) {
    refuseBase(path, jet::kNotDatabase);
  }
  return false;
}

void cherche_base::refuseBase(const QString& path, int errorNumber) {
  platform::services().messageBox(platform::errorMessage(errorNumber, path), kCaption, platform::Buttons::Ok,
                                  platform::Icon::Exclamation);
  app::shared().handOverPath.clear();
  awaitingTable_ = false;
  setWindowTitle(kCaption);
  Text1->clear();
  filling_ = true;
  lstTables->clear();
  lstFields->clear();
  lstIndexes->clear();
  filling_ = false;
}

}  // namespace editor
