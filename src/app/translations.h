// Qt's own texts in French: the standard dialogs and buttons ("Ouvrir", "Annuler", "Oui", "Non")
// read as they do on a French system.
#pragma once

namespace app {

// Makes French the default locale (dates, numbers, file types) and loads Qt's French translations
// (qtbase_fr.qm, from Qt's translations folder, with the few texts it lacks) into the running
// application; false when they are not installed (Debian package qt6-translations-l10n).
bool installFrenchTranslations();

}  // namespace app
