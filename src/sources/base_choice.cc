/*
 * Builds the hidden base-choice frame and asks before a new base overwrites a file. Picking a
 * folder in Dir2 refills File2, and clicking a file writes the chosen path into Text3 in DOS form.
 * BaseChoiceLook decides the caption, the colour, whether Label3 and annuler exist, and the row
 * each widget lands on.
 */
#include "sources/base_choice.h"

#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "platform/accessibility.h"
#include "platform/drive_lists.h"
#include "platform/named.h"
#include "platform/services.h"
#include "platform/wine_paths.h"

namespace sources {

using platform::named;

BaseChoiceFrame::BaseChoiceFrame(const BaseChoiceLook& look, QWidget* parent) : QGroupBox(look.caption, parent) {
  setObjectName(QStringLiteral("Frame4"));
  setAutoFillBackground(true);
  // The #Frame4 selector colours the frame itself without passing the background on to its child
  // widgets.
  setStyleSheet(QStringLiteral("QGroupBox#Frame4 { background-color: %1; }").arg(look.background));
  Drive2 = named(new platform::DriveList(this), "Drive2");
  Dir2 = named(new platform::FolderList(this), "Dir2");
  File2 = named(new platform::FileList(this), "File2");
  Text3 = named(new QLineEdit(this), "Text3");
  Label4 = named(new QLabel(look.tableLabel, this), "Label4");
  Text4 = named(new QLineEdit(look.tableDefault, this), "Text4");
  lancer_export = named(new QPushButton(QStringLiteral("Lancer l'exportation"), this), "lancer_export");
  platform::pairDriveAndFolder(Drive2, Dir2);
  connect(Dir2, &platform::FolderList::Change, this, [this] { platform::listFolderFiles(*Drive2, *Dir2, *File2); });
  connect(File2, &platform::FileList::Click, this, [this] { Text3->setText(platform::dosPath(chosenBase())); });

  auto* grid = new QGridLayout(this);
  grid->addWidget(Drive2, 0, 0);
  grid->addWidget(Dir2, 1, 0);
  grid->addWidget(File2, 0, 1, 2, 1);
  // Rows run on from 2. With a base label: Label3 at row 2, Text3 at 3, Label4 and Text4 at 4,
  // buttons at 5. Without one, each of these moves up one row.
  int row = 2;
  if (!look.baseLabel.isEmpty()) {
    Label3 = named(new QLabel(look.baseLabel, this), "Label3");
    grid->addWidget(Label3, row++, 0, 1, 2);
  }
  grid->addWidget(Text3, row++, 0, 1, 2);
  grid->addWidget(Label4, row, 0);
  grid->addWidget(Text4, row++, 1);
  grid->addWidget(lancer_export, row, 0);
  if (look.withCancel) {
    annuler = named(new QPushButton(QStringLiteral("Annuler"), this), "annuler");
    grid->addWidget(annuler, row, 1);
    // annuler only hides the frame; what was typed in Text3 and Text4 stays.
    connect(annuler, &QPushButton::clicked, this, &QWidget::hide);
  }
  // Row 1 holds the folder list, so extra height goes to it and to File2, which spans rows 0 and
  // 1.
  grid->setRowStretch(1, 1);
  // Text3 is named by its visible label when there is one, and by a fixed text otherwise.
  if (Label3)
    platform::describeBy(Text3, Label3);
  else
    platform::describeBy(Text3, QStringLiteral("Base à compléter"));
  platform::describeBy(Text4, Label4);
  platform::describeBy(Drive2, QStringLiteral("Lecteur de la base"));
  platform::describeBy(Dir2, QStringLiteral("Dossier de la base"));
  // Room for the base names: the file list grows with the frame, as wide as the folders.
  grid->setColumnStretch(0, 1);
  grid->setColumnStretch(1, 1);
  File2->setMinimumWidth(180);
  // The frame starts hidden; its owner shows it when the user asks to complete a base.
  hide();
}

// Joined by QDir: a drive's root ("C:/") already ends with its separator.
QString BaseChoiceFrame::chosenBase() const { return QDir(File2->Path()).filePath(File2->FileName()); }

bool mayPlaceNewBase(const QString& path, const QString& caption) {
  // The question is asked only when the file exists, because of the short-circuit. Any answer
  // other than Yes, closing the box included, returns false.
  return !QFileInfo::exists(path) ||
         platform::services().messageBox(
             QStringLiteral("Le fichier %1 existe déjà.\nVoulez-vous le remplacer par la nouvelle base ?")
                 .arg(platform::dosPath(path)),
             caption, platform::Buttons::YesNoDefaultNo, platform::Icon::Exclamation) == platform::kYes;
}

}  // namespace sources
