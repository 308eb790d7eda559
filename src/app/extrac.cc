/*
 * Builds the main window: a menu bar laid over the list editor body, with most menu items bound by
 * objectName to the command registry, plus keyboard and close handling. An item's enabled state is
 * read from hasCommand once, when the menus are built, so commands must be registered before the
 * window is constructed; the command itself is looked up again at each trigger. Enter is routed by
 * a window-wide shortcut, the window's own close events are refused, and a filter on the whole
 * application can bring the window back when the last visible window is closed.
 */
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

#include "app/commands.h"
#include "app/infos.h"
#include "app/main_body.h"
#include "platform/services.h"

namespace app {

// menuBar_ is declared before body_, so it is built first; the body is parented to this window.
extrac::extrac(QWidget* parent)
    : Window(parent), menuBar_(new QMenuBar(this)), body_(makeMainBody(this)) {
  setObjectName(QStringLiteral("extrac"));
  setWindowTitle(QStringLiteral("Quillon"));
  // No control box: neither close, minimise nor maximise; the menus are the only way out.
  setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
  setAttribute(Qt::WA_DeleteOnClose, false);
  // Without auto-fill the grey window colour set in the palette would not be painted.
  setAutoFillBackground(true);
  QPalette palette = this->palette();
  palette.setColor(QPalette::Window, QColor(0xE0, 0xE0, 0xE0));
  setPalette(palette);
  menuBar_->setObjectName(QStringLiteral("menus"));
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setMenuBar(menuBar_);
  layout->addWidget(body_);
  // The menus are built only after the layout exists, and serve() checks each command's presence
  // at this point.
  buildMenus();
  resize(1120, 800);
  centre();

  // "Filtrer" is the window's default button: Enter presses it wherever the focus is, unless
  // another button has it.
  for (auto key : {Qt::Key_Return, Qt::Key_Enter}) {
    // The shortcut's default context is the window, so it fires wherever the focus is inside it.
    // Checks run in order: the focused button, then the password box, then "filtrer".
    auto* enter = new QShortcut(QKeySequence(key), this);
    connect(enter, &QShortcut::activated, this, [this] {
      QWidget* focus = focusWidget();
      if (auto* focused = qobject_cast<QPushButton*>(focus)) {
        focused->click();
        return;
      }
      // In the password box Enter confirms the password.
      if (focus && focus->objectName() == QStringLiteral("Text1")) {
        // Command2 is looked up at the moment of the press; if it does not exist, Enter does
        // nothing.
        if (auto* ok = findChild<QPushButton*>(QStringLiteral("Command2"))) ok->click();
        return;
      }
      auto* filtrer = findChild<QPushButton*>(QStringLiteral("filtrer"));
      // A hidden "filtrer" is not pressed, so Enter then has no effect.
      if (filtrer && filtrer->isVisible()) filtrer->click();
    });
  }
}

QAction* extrac::addItem(QMenu* menu, const char* name, const QString& caption) {
  QAction* action = menu->addAction(caption);
  action->setObjectName(QString::fromUtf8(name));
  serve(action);
  return action;
}

void extrac::buildMenus() {
  QMenu* fichier = menuBar_->addMenu(QStringLiteral("Afficher/créer  une liste"));
  fichier->setObjectName(QStringLiteral("mnufichier"));
  // The menu and the action that shows it in the bar carry the same name, so a lookup by name
  // finds either one.
  fichier->menuAction()->setObjectName(QStringLiteral("mnufichier"));
  addItem(fichier, "mnuorvaline", QStringLiteral("liste depuis \"Orvaline\""));
  addItem(fichier, "mnulisebel", QStringLiteral("Liste depuis Lisebel"));
  addItem(fichier, "mnuautrebase", QStringLiteral("Autre base au format .mdb ( Access)"));
  addItem(fichier, "mnufichiers", QStringLiteral("Liste des fichiers d'un dossier"));
  addItem(fichier, "mnutexte", QStringLiteral("liste depuis un  fichier texte"));

  // A bare action in the bar, served like the items inside the menus.
  QAction* importBe = menuBar_->addAction(QStringLiteral("importer depuis Base élève 1er degré"));
  importBe->setObjectName(QStringLiteral("mnuimportbe1d"));
  serve(importBe);

  QMenu* exporter = menuBar_->addMenu(QStringLiteral("Exporter vers des logiciels"));
  exporter->setObjectName(QStringLiteral("mnuexport"));
  exporter->menuAction()->setObjectName(QStringLiteral("mnuexport"));
  addItem(exporter, "mnumille", QStringLiteral("Liste vers 1000 Mots"));
  addItem(exporter, "mnujpj", QStringLiteral("Liste vers JPJ"));
  addItem(exporter, "mnurecopier", QStringLiteral("Recopier une base access vers Orvaline"));
  addItem(exporter, "mnubaseleve", QStringLiteral("Liste vers Base Elève Orvaline"));
  addItem(exporter, "mnubasestandard", QStringLiteral("Liste vers Base élèves base stantard"));
  addItem(exporter, "mnurecuplisebel", QStringLiteral("Transférer  des fiches lisebel"));
  // This action is not served: it stays enabled and only shows a message.
  QAction* orvalineV2 = exporter->addAction(QStringLiteral("mettre à jour Orvaline V2"));
  orvalineV2->setObjectName(QStringLiteral("mnuorvalineV2"));

  QMenu* dossiers = menuBar_->addMenu(QStringLiteral("Créer des dossiers ou des fichiers"));
  dossiers->setObjectName(QStringLiteral("mnudossiers"));
  dossiers->menuAction()->setObjectName(QStringLiteral("mnudossiers"));
  addItem(dossiers, "mnunouvdoss", QStringLiteral("Créer des nouveaux dossiers ou des fichiers"));
  addItem(dossiers, "mnudupli", QStringLiteral("Dupliquer un fichier existant"));

  // Infos and Quitter are wired directly below rather than through commands.
  QAction* infosItem = menuBar_->addAction(QStringLiteral("Infos"));
  infosItem->setObjectName(QStringLiteral("mnuinfos"));
  QAction* quitter = menuBar_->addAction(QStringLiteral("Quitter"));
  quitter->setObjectName(QStringLiteral("mnuquitter"));

  connect(orvalineV2, &QAction::triggered, this, [] { platform::services().messageBox(QStringLiteral("Fonction inactive")); });
  connect(infosItem, &QAction::triggered, this, [this] {
    infos& window = windows().show<infos>();
    window.centre(this);
  });
  connect(quitter, &QAction::triggered, this, [] { windows().end(); });
}

void extrac::serve(QAction* item) {
  // The name is captured by value and looked up again at each trigger, so a replaced command takes
  // effect. The enabled state, however, is fixed here.
  const QString name = item->objectName();
  item->setEnabled(hasCommand(name));
  connect(item, &QAction::triggered, this, [name] { runCommand(name); });
}

void extrac::onLoad() { body_->mainWindowLoaded(); }

namespace {

// Watches the close boxes of every window; hides and unloads done by the program are not
// closes and pass unseen.
class LastWindowWatch : public QObject {
 public:
  using QObject::QObject;
  // Installed on qApp, the filter sees the close events of every object; returning false never
  // stops a close.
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
  // The QPointer becomes null once the watch is deleted, so the function can switch the watch on
  // and off repeatedly, and repeated enables install only one watch. Qt removes a deleted filter
  // from the application.
  static QPointer<LastWindowWatch> watch;
  if (enabled && !watch) {
    // Parented to qApp, the watch is destroyed with the application.
    watch = new LastWindowWatch(qApp);
    qApp->installEventFilter(watch);
  } else if (!enabled && watch) {
    delete watch.data();
  }
}

// Because the close is refused, this window stays visible, so LastWindowWatch never reshows it
// over itself.
void extrac::closeEvent(QCloseEvent* event) {
  // The window manager's close (Alt+F4) is refused as a missing close box would.
  event->ignore();
}

}  // namespace app
