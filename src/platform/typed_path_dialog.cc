#include "platform/typed_path_dialog.h"

#include <QLineEdit>

#include "platform/wine_paths.h"

namespace platform {

void TypedPathDialog::accept() {
  // The dialog reads its name box when it accepts: the local path goes there first.
  useLocalPath();
  QFileDialog::accept();
}

void TypedPathDialog::useLocalPath() {
  if (auto* name = findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))) {
    const QString typed = name->text().trimmed();
    if (hasDriveLetter(typed) || isUncPath(typed)) {
      const QString local = resolveDosPath(typed);
      if (local != typed) name->setText(local);
    }
  }
}

}  // namespace platform
