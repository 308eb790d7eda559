// Every window of the program, as the keyboard and screen-reader tests walk them: how each is
// opened, and the order in which Tab reaches its named controls (hidden ones included).
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "app/extrac.h"
#include "app/infos.h"
#include "app/window_registry.h"
#include "baseeleves/export_window.h"
#include "baseeleves/uai.h"
#include "editor/cherche_base.h"
#include "editor/coller.h"
#include "pupils/MILLEMOTS.h"
#include "pupils/fichier_dossier.h"
#include "pupils/fichier_dupli.h"
#include "pupils/jpj_liste.h"
#include "sources/fichier_texte.h"
#include "sources/liste_fichiers.h"
#include "transfers/import_be1d.h"
#include "transfers/recup_lisebel.h"

namespace testsupport {

struct WindowCase {
  const char* name;
  std::function<app::Window&()> show;
  // The controls Tab reaches, in order, hidden ones included.
  std::vector<const char*> tabOrder;
};

template <class W>
std::function<app::Window&()> opener() {
  return []() -> app::Window& { return app::windows().show<W>(); };
}

inline const std::vector<WindowCase>& windowCases() {
  // The twin Base élèves windows: the table and the INSEE lists beside it, then underneath the
  // edit box, the buttons and the steps.
  // Each INSEE list comes after the filter box above it.
  // The export folder's box and its button come after the edit box, beside the UAI.
  const std::vector<const char*> kExportOrder = {"tableau",     "filtre_communes", "List3",         "filtre_pays",
                                                 "List2",       "Text2",           "Text3",         "choix_dossier",
                                                 "mise_a_jour", "voir_insee",      "nomenclatures", "lancer_export",
                                                 "retour",      "List1",           "Dir1"};
  static const std::vector<WindowCase> cases = {
      {"extrac",
       opener<app::extrac>(),
       {"Text1",      "Command2",       "annuler",     "Text2",   "List1",       "List2",    "List3",
        "critere",    "List4",          "ET",          "OU",      "List5",       "List6",    "critere2",
        "recherche",  "masquer_filtre", "tous",        "aucun",   "initialiser", "résultat", "filtrer",
        "voir_liste", "copier",         "enregistrer", "ext_csv", "ext_rtf",     "tableau2"}},
      // The documentation line is a link the keys reach.
      {"infos", opener<app::infos>(), {"Label4"}},
      {"cherche_base",
       opener<editor::cherche_base>(),
       {"cmdBase", "Text1", "lstTables", "lstFields", "lstIndexes", "chkSys", "Command1"}},
      {"coller", opener<editor::coller>(), {"word", "excel", "OO_texte", "OO_calc", "bloc_note", "Command1", "retour"}},
      {"Fichier_texte",
       opener<sources::Fichier_texte>(),
       {"Drive1", "Dir1",       "File1", "Text1",     "Option1",       "Option2", "Option3",
        "Text5",  "chargement", "creer", "compléter", "retour",        "List1",   "Drive2",
        "Dir2",   "File2",      "Text3", "Text4",     "lancer_export", "annuler", "Tableau"}},
      {"liste_fichiers",
       opener<sources::liste_fichiers>(),
       {"Drive1", "Dir1", "File1", "List1", "Drive3", "Dir3", "Text1", "Text2", "creer", "compléter", "Drive2", "Dir2",
        "File2", "Text3", "Text4", "lancer_export", "retour"}},
      {"fichier_dossier",
       opener<pupils::fichier_dossier>(),
       {"List1", "tous", "aucun", "Option1", "Option2", "Option3", "Option4", "Option5", "Option6", "Option7", "Drive1",
        "Dir1", "Text1", "cr_dossier", "retour"}},
      {"fichier_dupli",
       opener<pupils::fichier_dupli>(),
       {"List1", "tous", "aucun", "Drive1", "Dir1", "File1", "Text2", "Text3", "Drive2", "Dir2", "cr_fichier", "List2",
        "retour"}},
      {"MILLEMOTS",
       opener<pupils::MILLEMOTS>(),
       {"List1", "tous", "aucun", "Drive1", "Dir1", "File1", "Text1", "Text2", "cr_fichier", "retour"}},
      {"jpj_liste",
       opener<pupils::jpj_liste>(),
       {"List1", "tous", "aucun", "Drive1", "Dir1", "Text1", "cr_dossier", "retour"}},
      {"base_eleve_orvaline", opener<baseeleves::base_eleve_orvaline>(), kExportOrder},
      {"base_eleve_2", opener<baseeleves::base_eleve_2>(), kExportOrder},
      {"UAI", opener<baseeleves::UAI>(), {"Text1", "Valider"}},
      {"import_be1d",
       opener<transfers::import_be1d>(),
       {"Drive1", "Dir1", "File1", "Command1", "Command2", "Text1", "Text2", "chargement", "Drive2", "Dir2", "File2",
        "Text3", "lancer_export", "annuler", "tableau", "compléter", "retour"}},
      {"recup_lisebel",
       opener<transfers::recup_lisebel>(),
       {"tableau", "tous", "aucun", "lancer_copie", "Option2", "Option3", "Option1", "recherche", "Text2", "List1",
        "liste_titres", "retour"}},
  };
  return cases;
}

// Opens each window in turn, checks it, and unloads every window after it.
inline void forEachWindow(const std::function<void(const WindowCase&, app::Window&)>& check) {
  for (const WindowCase& c : windowCases()) {
    SCOPED_TRACE(c.name);
    check(c, c.show());
    app::windows().unloadAll();
  }
}

}  // namespace testsupport
