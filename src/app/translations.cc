#include "app/translations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

namespace app {

bool installFrenchTranslations() {
  // Owned by the application, which it serves for the whole run.
  auto* translator = new QTranslator(QCoreApplication::instance());
  const bool loaded = translator->load(QLocale(QLocale::French, QLocale::France), QStringLiteral("qtbase"),
                                       QStringLiteral("_"), QLibraryInfo::path(QLibraryInfo::TranslationsPath));
  if (loaded) QCoreApplication::installTranslator(translator);
  return loaded;
}

}  // namespace app
