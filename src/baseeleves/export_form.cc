/*
 * Builds the controls of a Base élèves export window as children of one widget and arranges them.
 * Small helpers create each control with its object name; setupForm then hides those shown later,
 * fixes the width of the INSEE lists and their filter boxes, nests the layouts, gives
 * screen-reader descriptions and sets the tab order. Only the steps, nomenclatures and parameters
 * captions come from the ExportLayout, so everything else is the same for both windows.
 */
#include "baseeleves/export_form.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenuBar>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

#include "baseeleves/export_layout.h"
#include "editor/flex_grid.h"
#include "platform/accessibility.h"
#include "platform/drive_lists.h"
#include "platform/keyboard.h"

namespace baseeleves {

namespace {

// Qt widget constructors take the parent last (QLabel(text, parent)), so the extra arguments are
// forwarded first; the object name set here is the member's name, given as a Latin-1 literal.
template <class W, class... Args>
W* make(QWidget* parent, const char* name, Args&&... args) {
  auto* w = new W(std::forward<Args>(args)..., parent);
  w->setObjectName(QString::fromLatin1(name));
  return w;
}

// All three lists of the form are made here, so they all use uniform item sizes.
QListWidget* list(QWidget* parent, const char* name) {
  auto* l = make<QListWidget>(parent, name);
  l->setUniformItemSizes(true);  // forty thousand lines are shown without measuring each
  return l;
}

// Filter boxes start hidden, like the lists beneath them; the clear button empties the filter in
// one click.
QLineEdit* filterBox(QWidget* parent, const char* name, const QString& placeholder) {
  auto* box = make<QLineEdit>(parent, name);
  box->setPlaceholderText(placeholder);
  box->setClearButtonEnabled(true);
  box->hide();
  return box;
}

}  // namespace

// Every widget is made before any layout takes it and before setTabOrder, which needs every widget
// it names to exist.
void ExportForm::setupForm(QWidget* w, const ExportLayout& layout) {
  menus = make<QMenuBar>(w, "menus");
  // mnuparam is an action placed directly on the menu bar, not a menu; it is named separately
  // because it does not go through make().
  mnuparam = menus->addAction(QString::fromUtf8(layout.parametersCaption));
  mnuparam->setObjectName(QStringLiteral("mnuparam"));
  tableau = make<editor::FlexGrid>(w, "tableau");
  // The two colours named here are the row marks that markCommune sets.
  legende = make<QLabel>(w, "legende",
                         QStringLiteral("Lignes orangées : nom porté par plusieurs communes, code à vérifier.   "
                                        "Lignes rouges : commune introuvable, code à saisir."));
  avis_codage = make<QLabel>(w, "avis_codage",
                             QStringLiteral("Les fiches ont changé depuis le codage (nouvelle recherche, nouvelle liste "
                                            "ou autre base) : relancez le codage avant l'exportation."));
  filtre_communes = filterBox(w, "filtre_communes", QStringLiteral("Chercher une commune ou un code"));
  List3 = list(w, "List3");
  filtre_pays = filterBox(w, "filtre_pays", QStringLiteral("Chercher un pays ou un code"));
  List2 = list(w, "List2");
  Label3 = make<QLabel>(w, "Label3", QStringLiteral("Modification de données"));
  Text2 = make<QLineEdit>(w, "Text2");
  Label2 = make<QLabel>(w, "Label2", QString());
  Label1 = make<QLabel>(w, "Label1", QStringLiteral("UAI de L'Etablissement"));
  Label1->setCursor(Qt::PointingHandCursor);
  Label4 = make<QLabel>(w, "Label4", QString());
  // A sunken panel with a minimum width keeps the UAI's place visible while Label4 is still empty.
  Label4->setFrameShape(QFrame::Panel);
  Label4->setFrameShadow(QFrame::Sunken);
  Label4->setMinimumWidth(120);
  Label6 = make<QLabel>(w, "Label6", QStringLiteral("Dossier des fichiers de l'exportation"));
  Text3 = make<QLineEdit>(w, "Text3");
  Text3->setReadOnly(true);
  choix_dossier = make<QPushButton>(w, "choix_dossier", QStringLiteral("Changer de dossier"));
  mise_a_jour = make<QPushButton>(w, "mise_a_jour",
                                  QStringLiteral("Mise à jour des champs vides et codage conforme aux nomenclatures"));
  ProgressBar1 = make<QProgressBar>(w, "ProgressBar1");
  ProgressBar1->setTextVisible(false);
  voir_insee = make<QPushButton>(w, "voir_insee", QStringLiteral("voir la liste des codes INSEE"));
  nomenclatures = make<QPushButton>(w, "nomenclatures", QString::fromUtf8(layout.nomenclaturesCaption));
  lancer_export = make<QPushButton>(w, "lancer_export", QStringLiteral("lancer l'exportation"));
  retour = make<QPushButton>(w, "retour", QStringLiteral("Retour"));
  Label5 = make<QLabel>(w, "Label5", QString::fromUtf8(layout.stepsCaption));
  List1 = list(w, "List1");
  // With a font 13 pixels high this gives 13 × 9 + 30 = 147 pixels.
  List1->setFixedHeight(w->fontMetrics().height() * 9 + 30);  // the nine steps without scrolling
  Dir1 = make<platform::FolderList>(w, "Dir1");
  // These stay out of sight until the window shows them; Dir1 is never placed in a layout.
  for (QWidget* hidden : std::initializer_list<QWidget*>{legende, avis_codage, List2, List3, Label2, ProgressBar1, Dir1})
    hidden->hide();
  // Wide enough for the longest commune names with their codes.
  for (QWidget* insee : std::initializer_list<QWidget*>{List2, List3, filtre_communes, filtre_pays})
    insee->setFixedWidth(370);

  // The table on top, the INSEE lists beside it once shown; the controls underneath: the edit
  // box, the UAI and the folder; the buttons; the steps.
  auto* table = new QVBoxLayout;
  // Only the table stretches in height; the legend and the notice keep their natural height
  // beneath it.
  table->addWidget(tableau, 1);
  table->addWidget(legende);
  table->addWidget(avis_codage);
  auto* lists = new QVBoxLayout;
  for (QWidget* insee : std::initializer_list<QWidget*>{filtre_communes, List3, filtre_pays, List2})
    lists->addWidget(insee, insee == List3 ? 3 : insee == List2 ? 1 : 0);
  auto* top = new QHBoxLayout;
  top->addLayout(table, 1);
  top->addLayout(lists);
  auto* edit = new QGridLayout;
  // Rows 0 to 2 span the three columns; row 3 puts the UAI value beside its label, and row 5 puts
  // the folder box over two columns beside its button.
  edit->addWidget(Label3, 0, 0, 1, 3);
  edit->addWidget(Text2, 1, 0, 1, 3);
  edit->addWidget(Label2, 2, 0, 1, 3);
  edit->addWidget(Label1, 3, 0);
  edit->addWidget(Label4, 3, 1, Qt::AlignLeft);
  edit->addWidget(Label6, 4, 0, 1, 3);
  edit->addWidget(Text3, 5, 0, 1, 2);
  edit->addWidget(choix_dossier, 5, 2);
  edit->setColumnStretch(1, 1);
  // The empty row 6 absorbs spare height, so the rows above stay packed at the top; row 4 of the
  // actions grid does the same.
  edit->setRowStretch(6, 1);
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
  auto* bottom = new QHBoxLayout;
  // Stretches 2, 3 and 2 share the width: the buttons get three sevenths of any spare space, and
  // each side block gets two sevenths.
  bottom->addLayout(edit, 2);
  bottom->addLayout(actions, 3);
  bottom->addLayout(steps, 2);
  auto* whole = new QVBoxLayout(w);
  whole->setMenuBar(menus);
  whole->addLayout(top, 1);
  whole->addLayout(bottom);

  // A control is described either by a fixed text or by the label shown beside it.
  platform::describeBy(tableau, QStringLiteral("Données à exporter"));
  platform::describeBy(Text2, Label3);
  platform::describeBy(Text3, Label6);
  platform::describeBy(List1, Label5);
  platform::describeBy(List3, QStringLiteral("Communes INSEE"));
  platform::describeBy(List2, QStringLiteral("Pays INSEE"));
  platform::describeBy(filtre_communes, QStringLiteral("Chercher une commune INSEE"));
  platform::describeBy(filtre_pays, QStringLiteral("Chercher un pays INSEE"));
  // The table and the INSEE lists beside it (each under its filter box), then the controls
  // underneath, left to right.
  platform::setTabOrder({tableau, filtre_communes, List3, filtre_pays, List2, Text2, Text3, choix_dossier, mise_a_jour,
                         voir_insee, nomenclatures, lancer_export, retour, List1, Dir1});
}

}  // namespace baseeleves
