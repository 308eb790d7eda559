#include "baseeleves/uai.h"

#include <QCloseEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "baseeleves/export_window.h"
#include "platform/accessibility.h"

namespace baseeleves {

UAI::UAI(QWidget* parent) : app::Window(parent) {
  setObjectName(QStringLiteral("UAI"));
  setWindowTitle(QStringLiteral("UAI de l'Ecole"));
  setAttribute(Qt::WA_DeleteOnClose, false);
  Label1 = new QLabel(QStringLiteral("Saisissez l'UAI de l'Etablissement  (= RNE)"), this);
  Label1->setObjectName(QStringLiteral("Label1"));
  Text1 = new QLineEdit(this);
  Text1->setObjectName(QStringLiteral("Text1"));
  Valider = new QPushButton(QStringLiteral("Valider"), this);
  Valider->setObjectName(QStringLiteral("Valider"));
  Valider->setDefault(true);
  platform::describeBy(Text1, Label1);

  auto* layout = new QVBoxLayout(this);
  layout->addWidget(Label1);
  layout->addWidget(Text1);
  layout->addWidget(Valider, 0, Qt::AlignRight);
  adjustSize();
  centre();

  connect(Valider, &QPushButton::clicked, this, [this] { validate(); });
}

void UAI::setText(const QString& uai) { Text1->setText(uai); }

void UAI::validate() {
  hide();
  // The code is taken as typed.
  const QString uai = Text1->text();
  ExportWindow* exportWindows[] = {&app::windows().load<base_eleve_orvaline>(), &app::windows().load<base_eleve_2>()};
  for (ExportWindow* w : exportWindows) w->setSchoolUai(uai);
  for (ExportWindow* w : exportWindows)
    if (w->takeWaitingCoding()) w->runCoding();
}

void UAI::closeEvent(QCloseEvent* event) {
  event->ignore();
  hide();
}

}  // namespace baseeleves
