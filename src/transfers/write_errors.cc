/*
 * Turns an engine error number into a French clause that completes a sentence ending in car, then
 * appends the number itself in brackets. Several numbers share one clause, such as the conversion
 * and type mismatch errors, or the three file-not-found errors. Any number not listed gets a
 * generic clause.
 */
#include "transfers/write_errors.h"

#include "jet/error.h"

namespace transfers {

QString writeErrorReason(int errorNumber) {
  QString why;
  switch (errorNumber) {
    case jet::kDuplicateKey:
      why = QStringLiteral("une fiche répète une valeur qui doit être unique dans la table");
      break;
    case jet::kRequired:
      why = QStringLiteral("un champ obligatoire de la table est resté vide");
      break;
    case jet::kFieldTooSmall:
      why = QStringLiteral("un texte est plus long que son champ ne le permet");
      break;
    case jet::kNoMatchingKey:
      why = QStringLiteral("une fiche n'a pas de fiche correspondante dans une table liée");
      break;
    case jet::kZeroLength:
      why = QStringLiteral("un champ de la table refuse les textes vides");
      break;
    case jet::kConversion:
    case jet::kTypeMismatch:
      why = QStringLiteral("une valeur ne convient pas au type de son champ");
      break;
    case jet::kFileNotFound:
    case jet::kPathNotFound:
    case jet::kInvalidFileName:
      why = QStringLiteral("le fichier est introuvable");
      break;
    case jet::kNotDatabase:
      why = QStringLiteral("le fichier n'est pas une base Access");
      break;
    case jet::kCorrupt:
      why = QStringLiteral("la base est endommagée");
      break;
    case jet::kNotValidPassword:
      why = QStringLiteral("la base est protégée par un mot de passe");
      break;
    case jet::kFileInUse:
    case jet::kCannotOpen:
      why = QStringLiteral("la base est utilisée par un autre programme, ou son accès en écriture est refusé");
      break;
    case jet::kTableNotFound:
      why = QStringLiteral("la table attendue n'existe pas dans cette base");
      break;
    case jet::kItemNotFound:
      why = QStringLiteral("la table de la base a moins de champs que les données à écrire");
      break;
    case jet::kDiskIo:
      why = QStringLiteral("le disque a refusé l'écriture");
      break;
    case jet::kNotSupported:
      why = QStringLiteral("la base demande une opération que Quillon ne sait pas faire sans risque");
      break;
    // Unlisted numbers, zero included, get the generic clause but still have their number
    // appended.
    default:
      why = QStringLiteral("l'écriture a échoué");
      break;
  }
  // For jet::kDiskIo this gives le disque a refusé l'écriture followed by the bracketed erreur and
  // its number.
  return QStringLiteral("%1 (erreur %2)").arg(why).arg(errorNumber);
}

}  // namespace transfers
