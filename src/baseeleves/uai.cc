#include "baseeleves/uai.h"

#include <QCloseEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "baseeleves/coding.h"
#include "baseeleves/export_window.h"
#include "platform/services.h"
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

void UAI::askFor(ExportWindow* owner) {
  if (parentWidget() != owner) setParent(owner, Qt::Window);  // a window of its own, over its owner
  setWindowModality(Qt::WindowModal);
  centre(owner);
  show();
  raise();
  activateWindow();
}

void UAI::validate() {
  // Blanks around the code are no part of it; a character a file name cannot hold is refused
  // here, before it can stop the export's files from being written.
  const QString uai = Text1->text().trimmed();
  if (const QString fault = uaiFault(uai); !fault.isEmpty()) {
    platform::services().messageBox(fault, {}, platform::Buttons::Ok, platform::Icon::Exclamation);
    Text1->setFocus();
    Text1->selectAll();
    return;
  }
  hide();
  Text1->setText(uai);
  ExportWindow* exportWindows[] = {&app::windows().load<base_eleve_orvaline>(), &app::windows().load<base_eleve_2>()};
  for (ExportWindow* w : exportWindows) w->setSchoolUai(uai);
  for (ExportWindow* w : exportWindows) w->resumeCoding(uai);
}

void UAI::closeEvent(QCloseEvent* event) {
  event->ignore();
  hide();
  // Closed without an answer: a coding that waited for it ends.
  ExportWindow* exportWindows[] = {app::windows().get<base_eleve_orvaline>(), app::windows().get<base_eleve_2>()};
  for (ExportWindow* w : exportWindows)
    if (w) w->resumeCoding({});
}

}  // namespace baseeleves
