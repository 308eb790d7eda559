// Quillon: the splash, then the main window.
#include <QApplication>

#include "app/accueil.h"
#include "app/extrac.h"
#include "app/translations.h"
#include "app/window_registry.h"
#include "every_window.h"
#include "platform/message_log.h"
#include "platform/program_folder.h"
#include "platform/safe_write.h"

int main(int argc, char** argv) {
  // A file-size limit must give a message, not end the program in the middle of a write.
  platform::ignoreFileSizeLimitSignal();
  QApplication application(argc, argv);
  QApplication::setApplicationName(QStringLiteral("Quillon"));
  // The Windows program has no console: Qt's warnings go to a log file instead.
  platform::logMessagesWithoutConsole();
  // Started from its own folder (the Start menu, an unpacked zip, the file manager), Quillon
  // works in the user's Documents: the program's folder is only read.
  platform::enterWorkFolder();
  // The standard dialogs and buttons in French, as on a French system.
  app::installFrenchTranslations();
  // The splash stays loaded though hidden: closing the last visible window does not end the
  // program; "Quitter" does.
  QApplication::setQuitOnLastWindowClosed(false);
  installWindows();
  app::returnToMainWindowWhenAlone();
  app::windows().show<app::Accueil>();
  const int status = QApplication::exec();
  app::windows().unloadAll();
  return status;
}
