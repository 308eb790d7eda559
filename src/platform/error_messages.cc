#include "platform/error_messages.h"


#include "jet/util/error.h"
#include "platform/wine_paths.h"

namespace platform {

namespace {

struct Reason {
  int number;
  const char* text;
};

const Reason kReasons[] = {
    {jet::kNullAsText, "une valeur est vide (Null)"},
    {jet::kNoCurrentRecord, "la table n'a pas de fiche"},
    {jet::kDuplicateKey, "une fiche répète une valeur qui doit être unique dans la table"},
    {jet::kFileNotFound, "le fichier est introuvable"},
    {jet::kNotValidPassword, "la base est protégée par un mot de passe"},
    {jet::kFileInUse, "la base est utilisée par un autre programme, ou son accès est refusé"},
    {jet::kCannotOpen, "la base est utilisée par un autre programme, ou son accès est refusé"},
    {jet::kCorrupt, "la base est endommagée"},
    {jet::kPathNotFound, "le dossier du fichier est introuvable"},
    {jet::kInvalidFileName, "le nom du fichier n'est pas valide"},
    {jet::kTooFewParameters, "la demande nomme un champ que la table n'a pas"},
    {jet::kSyntaxError, "la demande est mal formée"},
    {jet::kTableNotFound, "la table attendue n'existe pas dans cette base"},
    {jet::kFieldTooSmall, "un texte est plus long que son champ ne le permet"},
    {jet::kNoMatchingKey, "une fiche n'a pas de fiche correspondante dans une table liée"},
    {jet::kItemNotFound, "la table n'a pas les champs attendus"},
    {jet::kRequired, "un champ obligatoire de la table est resté vide"},
    {jet::kZeroLength, "un champ de la table refuse les textes vides"},
    {jet::kNotDatabase, "le fichier n'est pas une base Access"},
    {jet::kConversion, "une valeur ne convient pas au type de son champ"},
    {jet::kTypeMismatch, "une valeur ne convient pas au type de son champ"},
    {jet::kFileExists, "le fichier existe déjà"},
    {jet::kNotSupported, "la base demande une opération que Quillon ne sait pas faire sans risque"},
    {jet::kDiskIo, "le disque a refusé la lecture ou l'écriture"},
};

}  // namespace

QString errorReason(int errorNumber) {
  for (const Reason& r : kReasons)
    if (r.number == errorNumber) return QString::fromUtf8(r.text);
  return QStringLiteral("l'opération a échoué");
}

QString errorReasonWithNumber(int errorNumber) {
  return QStringLiteral("%1 (erreur %2)").arg(errorReason(errorNumber)).arg(errorNumber);
}

QString errorMessage(int errorNumber, const QString& baseName, const QString& tableName) {
  if (tableName.isEmpty())
    return QStringLiteral("La base « %1 » n'a pas pu être lue : %2.")
        .arg(dosPath(baseName), errorReasonWithNumber(errorNumber));
  return QStringLiteral("La table « %1 » de la base « %2 » n'a pas pu être lue : %3.")
      .arg(tableName, dosPath(baseName), errorReasonWithNumber(errorNumber));
}

}  // namespace platform
