/*
 * Holds the fixed tables behind the export table: the 29 column names, the two window layouts and
 * the nine step texts. The names and the layouts are function-local statics built on the first
 * call and returned by reference; the step texts are built afresh on each call so that step 2 can
 * take the layout's caption.
 */
#include "baseeleves/export_layout.h"

namespace baseeleves {

// Names repeat because the pupil and the responsible adult share field names; the position, not
// the name, tells them apart.
const std::array<QString, kNamedColumns>& columnNames() {
  static const std::array<QString, kNamedColumns> names = {
      // The pupil.
      QStringLiteral("numeroEleve"), QStringLiteral("nomFamille"), QStringLiteral("prenom"),
      QStringLiteral("codeCivilite"), QStringLiteral("codeSexe"), QStringLiteral("codePays"),
      QStringLiteral("codeDepartementNaissance"), QStringLiteral("codeCommuneNaissance"),
      QStringLiteral("dateNaissance"), QStringLiteral("adresse1"), QStringLiteral("codePostal"),
      QStringLiteral("commune"),
      // The responsible adult.
      QStringLiteral("numeroResponsable"), QStringLiteral("nomFamille"), QStringLiteral("prenom"),
      QStringLiteral("codeCivilite"), QStringLiteral("adresse1"), QStringLiteral("codePostal"),
      QStringLiteral("commune"), QStringLiteral("codeLienParente"), QStringLiteral("autoriteParentale"),
      // The enrolment.
      QStringLiteral("numeroInscription"), QStringLiteral("codeNiveau"), QStringLiteral("codeCycle"),
      QStringLiteral("anneeScolaire"), QStringLiteral("dateInscription"), QStringLiteral("dateEffet"),
      QStringLiteral("dateMiseEnAttente"),
      // The school.
      QStringLiteral("codeEtablissement"),
  };
  return names;
}

// Traced through columnSource: column 0, numeroEleve, reads field 3, the pupilNumberField; column
// 4, codeSexe, reads 6, the sexField; column 7, codeCommuneNaissance, reads 5, the
// birthCommuneField.
const ExportLayout& orvalineLayout() {
  // The pupil's and the responsible's address columns read the same fields (8, 9, 10), and the
  // three enrolment dates all read the date of entry (2): one value each.
  static const ExportLayout layout = {
      "base_eleve_orvaline",
      {3, 0, 1, 38, 6, 40, 41, 5, 4, 8, 9, 10, 43, 12, 13, 44, 8, 9, 10, 45, 46, 47, 32, 33, 48, 2, 2, 2, 52,
       37, 37},
      /*pupilNumberField=*/3,
      /*sexField=*/6,
      /*birthCommuneField=*/5,
      /*firstNameField=*/1,
      /*familyNameField=*/0,
      /*orvaline=*/true,
      "Etapes de la procédure d'exportation",
      "Mise à jour et codage suivant la nomenclature",
      "nomenclatures et codes",
      " paramètres",
  };
  return layout;
}

// Column c reads field c, so the special fields are the column positions themselves: 0 is
// numeroEleve, 4 codeSexe, 7 codeCommuneNaissance, and 1 and 2 hold the pupil's names.
const ExportLayout& standardLayout() {
  static const ExportLayout layout = {
      "base_eleve_2",
      {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23, 24, 25, 26, 27, 28,
       29, 30},
      /*pupilNumberField=*/0,
      /*sexField=*/4,
      /*birthCommuneField=*/7,
      /*firstNameField=*/2,
      /*familyNameField=*/1,
      /*orvaline=*/false,
      "Etapes de la procédure d 'exportation",
      "Mise à jour et codage selon la nomenclature",
      "Nomenclatures et codes",
      "paramètres",
  };
  return layout;
}

// Indices 4 to 8 are the steps that exportFiles selects while it runs, and index 8 is selected
// only after every file has been written.
std::array<QString, kStepCount> stepTexts(const ExportLayout& layout) {
  return {
      QStringLiteral("Constitution du fichier des élèves"),
      QStringLiteral("Listage des communes de Naissance"),
      QString::fromUtf8(layout.codingStep),
      QStringLiteral("Vérification et correction manuelle des données"),
      QStringLiteral("Exportation de la liste élèves"),
      QStringLiteral("Création du fichier Responsables"),
      QStringLiteral("Création du fichier Inscriptions"),
      QStringLiteral("Création du fichier Inscriptions dans une école"),
      QStringLiteral("Fin de l'exportation"),
  };
}

}  // namespace baseeleves
