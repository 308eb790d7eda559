#include "app/translations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>
#include <cstring>
#include <utility>

namespace app {

namespace {

// Qt 6 names the file types of its file dialog in a context that its French catalogue does not
// hold yet, so "Folder" would show in a French dialog.
class FileTypesInFrench : public QTranslator {
 public:
  using QTranslator::QTranslator;
  bool isEmpty() const override { return false; }
  QString translate(const char* context, const char* source, const char* /*disambiguation*/,
                    int /*n*/) const override {
    if (!context || !source || std::strcmp(context, "QAbstractFileIconProvider") != 0) return {};
    static const std::pair<const char*, const char*> kTexts[] = {
        {"Drive", "Lecteur"},           {"File", "Fichier"},         {"File Folder", "Dossier de fichiers"},
        {"Folder", "Dossier"},          {"Alias", "Alias"},          {"Shortcut", "Raccourci"},
        {"Unknown", "Inconnu"},
    };
    for (const auto& [english, french] : kTexts)
      if (std::strcmp(source, english) == 0) return QString::fromUtf8(french);
    return {};
  }
};

}  // namespace

bool installFrenchTranslations() {
  // Dates, numbers and file types in French whatever the system's locale.
  QLocale::setDefault(QLocale(QLocale::French, QLocale::France));
  // Owned by the application, which they serve for the whole run.
  QCoreApplication::installTranslator(new FileTypesInFrench(QCoreApplication::instance()));
  auto* translator = new QTranslator(QCoreApplication::instance());
  const bool loaded = translator->load(QLocale(QLocale::French, QLocale::France), QStringLiteral("qtbase"),
                                       QStringLiteral("_"), QLibraryInfo::path(QLibraryInfo::TranslationsPath));
  if (loaded) QCoreApplication::installTranslator(translator);
  return loaded;
}

}  // namespace app
