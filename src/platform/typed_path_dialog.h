// The file dialog drawn by Qt, whose name box also takes the paths a Windows school writes:
// "c:\ORVALINE\ORVALINE.MDB", or a share's "\\ecole\partage\ORVALINE\ORVALINE.MDB". Windows
// reads them as they are; on Linux they are first made local paths (the Wine prefix's drives
// and shares, resolveDosPath()), so that the dialog opens the folder or takes the file they name.
#pragma once

#include <QFileDialog>

namespace platform {

class TypedPathDialog : public QFileDialog {
 public:
  using QFileDialog::QFileDialog;
  // Takes the typed path once made local: a folder opens, a file is the choice.
  void accept() override;
  // Puts the local path of a typed drive or share path in the name box.
  void useLocalPath();
};

}  // namespace platform
