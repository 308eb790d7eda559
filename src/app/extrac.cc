#include "app/extrac.h"

#include <QAction>
#include <QCloseEvent>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QShortcut>
#include <QPointer>
#include <QTimer>
#include <QApplication>
#include <QVBoxLayout>

#include "app/infos.h"
#include "editor/cherche_base.h"
#include "editor/coller.h"
#include "editor/list_editor.h"
#include "platform/services.h"
#include "schooldb/presets.h"

namespace app {

extrac::extrac(QWidget* parent)
    : Window(parent), menuBar_(new QMenuBar(this)), editor_(new editor::ListEditor(this)) {
  setObjectName(QStringLiteral("extrac"));
  setWindowTitle(QStringLiteral("Quillon"));
  // No control box: neither close, minimise nor maximise; the menus are the only way out.
  setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
  setAttribute(Qt::WA_DeleteOnClose, false);
  setAutoFillBackground(true);
  QPalette palette = this->palette();
  palette.setColor(QPalette::Window, QColor(0xE0, 0xE0, 0xE0));
  setPalette(palette);
  menuBar_->setObjectName(QStringLiteral("menus"));
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setMenuBar(menuBar_);
  layout->addWidget(editor_);
  buildMenus();
  resize(1120, 800);
  centre();

  // "Filtrer" is the window's default button: Enter presses it wherever the focus is, unless
  // another button has it.
  for (auto key : {Qt::Key_Return, Qt::Key_Enter}) {
    auto* enter = new QShortcut(QKeySequence(key), this);
    connect(enter, &QShortcut::activated, this, [this] {
      QWidget* focus = focusWidget();
      if (auto* focused = qobject_cast<QPushButton*>(focus)) {
        focused->click();
        return;
      }
      // In the password box Enter confirms the password.
      if (focus && focus->objectName() == QStringLiteral("Text1")) {
        if (auto* ok = findChild<QPushButton*>(QStringLiteral("Command2"))) ok->click();
        return;
      }
      auto* filtrer = findChild<QPushButton*>(QStringLiteral("filtrer"));
      if (filtrer && filtrer->isVisible()) filtrer->click();
    });
  }
  connect(editor_, &editor::ListEditor::pasteWindowWanted, this, [] { windows().show<editor::coller>(); });
}

QAction* extrac::addItem(QMenu* menu, const char* name, const QString& caption) {
  QAction* action = menu->addAction(caption);
  action->setObjectName(QString::fromUtf8(name));
  return action;
}

void extrac::buildMenus() {
  QMenu* fichier = menuBar_->addMenu(QStringLiteral("Afficher/créer  une liste"));
  fichier->setObjectName(QStringLiteral("mnufichier"));
  fichier->menuAction()->setObjectName(QStringLiteral("mnufichier"));
  QAction* orvaline = addItem(fichier, "mnuorvaline", QStringLiteral("liste depuis \"Orvaline\""));
  QAction* lisebel = addItem(fichier, "mnulisebel", QStringLiteral("Liste depuis Lisebel"));
  QAction* autreBase = addItem(fichier, "mnuautrebase", QStringLiteral("Autre base au format .mdb ( Access)"));
  QAction* fichiers = addItem(fichier, "mnufichiers", QStringLiteral("Liste des fichiers d'un dossier"));
  QAction* texte = addItem(fichier, "mnutexte", QStringLiteral("liste depuis un  fichier texte"));

  QAction* importBe = menuBar_->addAction(QStringLiteral("importer depuis Base élève 1er degré"));
  importBe->setObjectName(QStringLiteral("mnuimportbe1d"));

  QMenu* exporter = menuBar_->addMenu(QStringLiteral("Exporter vers des logiciels"));
  exporter->setObjectName(QStringLiteral("mnuexport"));
  exporter->menuAction()->setObjectName(QStringLiteral("mnuexport"));
  QAction* mille = addItem(exporter, "mnumille", QStringLiteral("Liste vers 1000 Mots"));
  QAction* jpj = addItem(exporter, "mnujpj", QStringLiteral("Liste vers JPJ"));
  QAction* recopier = addItem(exporter, "mnurecopier", QStringLiteral("Recopier une base access vers Orvaline"));
  QAction* baseEleve = addItem(exporter, "mnubaseleve", QStringLiteral("Liste vers Base Elève Orvaline"));
  QAction* baseStandard = addItem(exporter, "mnubasestandard", QStringLiteral("Liste vers Base élèves base stantard"));
  QAction* recupLisebel = addItem(exporter, "mnurecuplisebel", QStringLiteral("Transférer  des fiches lisebel"));
  QAction* orvalineV2 = addItem(exporter, "mnuorvalineV2", QStringLiteral("mettre à jour Orvaline V2"));

  QMenu* dossiers = menuBar_->addMenu(QStringLiteral("Créer des dossiers ou des fichiers"));
  dossiers->setObjectName(QStringLiteral("mnudossiers"));
  dossiers->menuAction()->setObjectName(QStringLiteral("mnudossiers"));
  QAction* nouveaux = addItem(dossiers, "mnunouvdoss", QStringLiteral("Créer des nouveaux dossiers ou des fichiers"));
  QAction* dupli = addItem(dossiers, "mnudupli", QStringLiteral("Dupliquer un fichier existant"));

  QAction* infosItem = menuBar_->addAction(QStringLiteral("Infos"));
  infosItem->setObjectName(QStringLiteral("mnuinfos"));
  QAction* quitter = menuBar_->addAction(QStringLiteral("Quitter"));
  quitter->setObjectName(QStringLiteral("mnuquitter"));

  // The windows of these items come with later parts of the program.
  for (QAction* later : {fichiers, texte, importBe, mille, jpj, recopier, baseEleve, baseStandard, recupLisebel,
                         nouveaux, dupli})
    later->setEnabled(false);

  connect(orvaline, &QAction::triggered, this,
          [this] { editor_->applyPreset(schooldb::orvalinePreset(), /*showFieldList=*/false); });
  connect(lisebel, &QAction::triggered, this,
          [this] { editor_->applyPreset(schooldb::lisebelPreset(), /*showFieldList=*/true); });
  connect(autreBase, &QAction::triggered, this, [] {
    windows().unload<extrac>();
    windows().show<editor::cherche_base>();
  });
  connect(orvalineV2, &QAction::triggered, this, [] { platform::services().messageBox(QStringLiteral("Fonction inactive")); });
  connect(infosItem, &QAction::triggered, this, [this] {
    infos& window = windows().show<infos>();
    window.centre(this);
  });
  connect(quitter, &QAction::triggered, this, [] { windows().end(); });
}

void extrac::onLoad() {
  if (!shared().handOverPath.isEmpty()) {
    editor_->handOverLoad();
  } else {
    editor_->applyPreset(schooldb::orvalinePreset(), /*showFieldList=*/false);
  }
}

namespace {

// Watches the close boxes of every window; hides and unloads done by the program are not
// closes and pass unseen.
class LastWindowWatch : public QObject {
 public:
  using QObject::QObject;
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Close && watched->isWidgetType() && static_cast<QWidget*>(watched)->isWindow()) {
      // Once the closed window is gone: a window that shows the main window itself on
      // closing has done so by then.
      QTimer::singleShot(0, this, [] {
        for (QWidget* w : QApplication::topLevelWidgets())
          if (w->isVisible()) return;
        windows().show<extrac>();
      });
    }
    return false;
  }
};

}  // namespace

void returnToMainWindowWhenAlone(bool enabled) {
  static QPointer<LastWindowWatch> watch;
  if (enabled && !watch) {
    watch = new LastWindowWatch(qApp);
    qApp->installEventFilter(watch);
  } else if (!enabled && watch) {
    delete watch.data();
  }
}

void extrac::closeEvent(QCloseEvent* event) {
  // The window manager's close (Alt+F4) is refused as a missing close box would.
  event->ignore();
}

}  // namespace app
