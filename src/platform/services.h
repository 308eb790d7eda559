// The window-level services every window asks of the desktop: message and input boxes, file
// dialogs, the clipboard, the shell's "open" and the list of drives. They sit behind one
// interface so that the tests can answer them from a script instead of a person.
#pragma once

#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

#include "platform/wine_paths.h"  // Drive

namespace platform {

// Buttons of a message box; the answers are the numbers the windows test. YesNoDefaultNo asks a
// question whose Enter key answers No (before anything is replaced).
enum class Buttons { Ok, OkCancel, YesNo, YesNoDefaultNo };
enum class Icon { None, Critical, Question, Exclamation, Information };
enum Answer : int { kOk = 1, kCancel = 2, kYes = 6, kNo = 7 };

// Dialog flags as the windows pass them: 4100 opens a base, 2054 saves one.
enum DialogFlag : int {
  kOverwritePrompt = 2,
  kHideReadOnly = 4,
  kPathMustExist = 2048,
  kFileMustExist = 4096,
};

struct FileDialogRequest {
  QString title;
  QString filter;            // "Bases Access|*.mdb;*.accdb|Tous les fichiers|*.*" (pairs split on '|')
  int flags = 0;
  QString initialFolder;     // empty: the work folder (workFolder())
  QString defaultExtension;  // ".mdb" or "mdb"; added when the chosen name has none
};

class Services {
 public:
  virtual ~Services() = default;

  // Modal. The title defaults to the program's title ("Quillon"). Returns an Answer.
  virtual int messageBox(const QString& text, const QString& title = {}, Buttons buttons = Buttons::Ok,
                         Icon icon = Icon::None) = 0;
  // Modal, with OK: `text`, and `details` (a long list) in a scrollable area under it, so that
  // the box never outgrows the screen. Without details, the message box of `text` alone.
  virtual int detailedMessageBox(const QString& text, const QString& details, Icon icon = Icon::None) {
    (void)details;
    return messageBox(text, {}, Buttons::Ok, icon);
  }
  // Modal. The typed text; empty when cancelled.
  virtual QString inputBox(const QString& prompt, const QString& title = {}) = 0;
  // Full path of the chosen file; std::nullopt when cancelled.
  virtual std::optional<QString> openFileDialog(const FileDialogRequest& request) = 0;
  virtual std::optional<QString> saveFileDialog(const FileDialogRequest& request) = 0;
  // Modal. The full path of the chosen folder, starting from `initialFolder`; std::nullopt when
  // cancelled.
  virtual std::optional<QString> chooseFolder(const QString& title, const QString& initialFolder) = 0;

  virtual void clipboardClear() = 0;
  virtual void clipboardSetText(const QString& text) = 0;
  virtual QString clipboardText() = 0;

  // The shell's "open": the document in the application registered for its type. The outcome
  // is not reported, as callers do not examine it.
  virtual void shellOpen(const QString& path) = 0;

  // The drives a drive list offers (Wine letters, else mounted volumes).
  virtual std::vector<Drive> drives() = 0;
};

// The services in use: the Qt ones unless a test installed its own.
Services& services();
// Installs `replacement` (not owned; nullptr goes back to the Qt services).
void setServices(Services* replacement);

// Splits a "label|pattern|label|pattern" filter into Qt's "label (pattern);;…" form.
QString qtFilter(const QString& filter);

}  // namespace platform
