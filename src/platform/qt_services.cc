/*
 * Runs the program's dialogs, clipboard and file opening on real Qt. services() hands out a
 * function-local QtServices unless setServices() has put a replacement in place, so tests can
 * answer instead of a user. Message and input boxes are set up by prepareMessageBox() and
 * prepareInputDialog() before they run. Both file dialogs share runFileDialog(), which converts
 * the caller's filter with qtFilter() and makes sure the returned path carries the default
 * extension. Every dialog is parented to the active window.
 */
#include "platform/qt_services.h"

#include <QAbstractButton>
#include <QApplication>
#include <QClipboard>
#include <QDesktopServices>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QInputDialog>
#include <QMessageBox>
#include <QUrl>

#include "platform/french_file_dialog.h"
#include "platform/keyboard.h"
#include "platform/program_folder.h"
#include "platform/typed_path_dialog.h"

namespace platform {

namespace {

Services* g_replacement = nullptr;

QString titleOrDefault(const QString& title) { return title.isEmpty() ? QStringLiteral("Quillon") : title; }

// ("rapport", "docx") and ("rapport", ".docx") both give "rapport.docx". "note.txt", or any path
// with an empty extension argument, comes back unchanged.
QString withDefaultExtension(QString path, const QString& extension) {
  if (extension.isEmpty() || !QFileInfo(path).suffix().isEmpty()) return path;
  return path + (extension.startsWith('.') ? extension : "." + extension);
}

std::optional<QString> runFileDialog(const FileDialogRequest& request, bool saving) {
  // A dialog that names no folder opens on the work folder, never among the program's files.
  const QString folder = request.initialFolder.isEmpty() ? workFolder() : request.initialFolder;
  TypedPathDialog dialog(QApplication::activeWindow(), request.title, folder, qtFilter(request.filter));
  frenchDetails(dialog);
  dialog.setAcceptMode(saving ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
  // Opening requires an existing file only when kFileMustExist is set; saving always accepts a new
  // name.
  dialog.setFileMode(saving ? QFileDialog::AnyFile
                            : ((request.flags & kFileMustExist) ? QFileDialog::ExistingFile : QFileDialog::AnyFile));
  if (saving && !(request.flags & kOverwritePrompt)) dialog.setOption(QFileDialog::DontConfirmOverwrite);
  QString extension = request.defaultExtension;
  // Qt's default suffix is given without its dot. The full request.defaultExtension is applied
  // again to the chosen path in case it comes back without a suffix.
  if (extension.startsWith('.')) extension.remove(0, 1);
  if (!extension.isEmpty()) dialog.setDefaultSuffix(extension);
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
  return withDefaultExtension(dialog.selectedFiles().front(), request.defaultExtension);
}

}  // namespace

Services& services() {
  static QtServices real;
  return g_replacement ? *g_replacement : real;
}

// Passing nullptr goes back to the real services.
void setServices(Services* replacement) { g_replacement = replacement; }

// Turns a filter of alternating label and pattern parts into Qt's form:
// "Texte|*.txt;*.csv|Tous|*.*" gives "Texte (*.txt *.csv);;Tous (*.*)". A trailing label without a
// pattern is dropped, and an empty filter gives an empty text.
QString qtFilter(const QString& filter) {
  const QStringList parts = filter.split('|');
  QStringList entries;
  for (int i = 0; i + 1 < parts.size(); i += 2) {
    QString pattern = parts[i + 1];
    pattern.replace(';', ' ');
    entries << parts[i] + " (" + pattern + ")";
  }
  return entries.join(";;");
}

void prepareMessageBox(QMessageBox& box, const QString& text, const QString& title, Buttons buttons, Icon icon) {
  box.setWindowTitle(titleOrDefault(title));
  box.setText(text);
  switch (icon) {
    case Icon::None: box.setIcon(QMessageBox::NoIcon); break;
    case Icon::Critical: box.setIcon(QMessageBox::Critical); break;
    case Icon::Question: box.setIcon(QMessageBox::Question); break;
    case Icon::Exclamation: box.setIcon(QMessageBox::Warning); break;
    case Icon::Information: box.setIcon(QMessageBox::Information); break;
  }
  // Enter answers the first button, as a message box of the system does, unless No is the default.
  switch (buttons) {
    case Buttons::Ok: box.setStandardButtons(QMessageBox::Ok); break;
    case Buttons::OkCancel:
      box.setStandardButtons(QMessageBox::Ok | QMessageBox::Cancel);
      box.setDefaultButton(QMessageBox::Ok);
      break;
    case Buttons::YesNo:
      box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
      box.setDefaultButton(QMessageBox::Yes);
      break;
    case Buttons::YesNoDefaultNo:
      box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
      box.setDefaultButton(QMessageBox::No);
      break;
  }
  // Alt and the first letter press each button; Escape is Annuler or Non, or OK when alone.
  if (auto* ok = box.button(QMessageBox::Ok)) ok->setText(QStringLiteral("&OK"));
  if (auto* cancel = box.button(QMessageBox::Cancel)) cancel->setText(QStringLiteral("&Annuler"));
  if (auto* yes = box.button(QMessageBox::Yes)) yes->setText(QStringLiteral("&Oui"));
  if (auto* no = box.button(QMessageBox::No)) no->setText(QStringLiteral("&Non"));
}

int QtServices::messageBox(const QString& text, const QString& title, Buttons buttons, Icon icon) {
  QMessageBox box(QApplication::activeWindow());
  prepareMessageBox(box, text, title, buttons, icon);
  switch (box.exec()) {
    case QMessageBox::Ok: return kOk;
    case QMessageBox::Yes: return kYes;
    case QMessageBox::No: return kNo;
    // Any other result, such as Escape, lands here. It counts as No for a yes/no box, OK for a
    // lone OK, and Cancel otherwise.
    default:
      if (buttons == Buttons::YesNo || buttons == Buttons::YesNoDefaultNo) return kNo;
      return buttons == Buttons::Ok ? kOk : kCancel;
  }
}

int QtServices::detailedMessageBox(const QString& text, const QString& details, Icon icon) {
  // Without details this is a plain OK box. Either way the answer is always kOk.
  if (details.isEmpty()) return messageBox(text, {}, Buttons::Ok, icon);
  QMessageBox box(QApplication::activeWindow());
  prepareMessageBox(box, text, {}, Buttons::Ok, icon);
  box.setDetailedText(details);
  box.exec();
  return kOk;
}

void prepareInputDialog(QInputDialog& dialog, const QString& prompt, const QString& title) {
  dialog.setWindowTitle(titleOrDefault(title));
  dialog.setLabelText(literalCaption(prompt));
  dialog.setOkButtonText(QStringLiteral("&OK"));
  dialog.setCancelButtonText(QStringLiteral("&Annuler"));
}

QString QtServices::inputBox(const QString& prompt, const QString& title) {
  QInputDialog dialog(QApplication::activeWindow());
  prepareInputDialog(dialog, prompt, title);
  // A cancelled box gives the same empty text as an empty answer.
  if (dialog.exec() != QDialog::Accepted) return {};
  return dialog.textValue();
}

std::optional<QString> QtServices::openFileDialog(const FileDialogRequest& request) {
  return runFileDialog(request, false);
}

std::optional<QString> QtServices::saveFileDialog(const FileDialogRequest& request) {
  return runFileDialog(request, true);
}

std::optional<QString> QtServices::chooseFolder(const QString& title, const QString& initialFolder) {
  // Unlike the file dialogs, an empty initialFolder is passed to Qt as it is and not replaced by
  // the work folder.
  QFileDialog dialog(QApplication::activeWindow(), title, initialFolder);
  dialog.setFileMode(QFileDialog::Directory);
  dialog.setOption(QFileDialog::ShowDirsOnly);
  frenchDetails(dialog);
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
  return dialog.selectedFiles().front();
}

void QtServices::clipboardClear() { QGuiApplication::clipboard()->clear(); }

void QtServices::clipboardSetText(const QString& text) { QGuiApplication::clipboard()->setText(text); }

QString QtServices::clipboardText() { return QGuiApplication::clipboard()->text(); }

// The path is turned into a file URL, so the system opens the file with the program it associates
// with it.
void QtServices::shellOpen(const QString& path) { QDesktopServices::openUrl(QUrl::fromLocalFile(path)); }

std::vector<Drive> QtServices::drives() { return driveList(); }

}  // namespace platform
