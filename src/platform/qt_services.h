// The services of services.h on real Qt dialogs, the system clipboard and QDesktopServices.
#pragma once

#include "platform/services.h"

class QInputDialog;
class QMessageBox;

namespace platform {

// The message box of messageBox() before it is run: texts, icon, the buttons in French with
// their mnemonics; Escape answers Annuler or Non (OK when it is the only button).
void prepareMessageBox(QMessageBox& box, const QString& text, const QString& title, Buttons buttons, Icon icon);

// The input box of inputBox() before it is run: its prompt shown as written (its label has the
// text box as buddy, where a "&" would be taken for an Alt letter), French buttons.
void prepareInputDialog(QInputDialog& dialog, const QString& prompt, const QString& title);

class QtServices final : public Services {
 public:
  int messageBox(const QString& text, const QString& title, Buttons buttons, Icon icon) override;
  int detailedMessageBox(const QString& text, const QString& details, Icon icon) override;
  QString inputBox(const QString& prompt, const QString& title) override;
  std::optional<QString> openFileDialog(const FileDialogRequest& request) override;
  std::optional<QString> saveFileDialog(const FileDialogRequest& request) override;
  std::optional<QString> chooseFolder(const QString& title, const QString& initialFolder) override;
  void clipboardClear() override;
  void clipboardSetText(const QString& text) override;
  QString clipboardText() override;
  void shellOpen(const QString& path) override;
  std::vector<Drive> drives() override;
};

}  // namespace platform
