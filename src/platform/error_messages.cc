/*
 * Turns engine error numbers, system causes and lists of lines into the French clauses and
 * messages the windows show. A fixed table maps each known error number to a clause, and any
 * number not in it gets one generic clause. failureReason picks the most precise reason in a fixed
 * order: refusals to write in the program's folder, lock-file faults, system causes, then the
 * error number. The list and value helpers keep message boxes small by cutting long lists and long
 * values.
 */
#include "platform/error_messages.h"


#include "jet/util/error.h"
#include "platform/wine_paths.h"

namespace platform {

namespace {

struct Reason {
  int number;
  const char* text;
};

// Searched from the top by errorReason, and only the first entry with a number counts. Several
// numbers share a clause, such as kFileInUse and kCannotOpen.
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
    {jet::kReadOnlyBase, "c'est une base Access 2007 ou plus récente (ACCDB), et Quillon écrit seulement dans les bases "
                         "Access 97 et 2000–2003"},
    {jet::kDiskIo, "le disque a refusé la lecture ou l'écriture"},
};

}  // namespace

QString errorReason(int errorNumber) {
  for (const Reason& r : kReasons)
    if (r.number == errorNumber) return QString::fromUtf8(r.text);
  // Any number missing from kReasons, including 0 or a negative one, gets this generic clause.
  return QStringLiteral("l'opération a échoué");
}

QString errorReasonWithNumber(int errorNumber) {
  return QStringLiteral("%1 (erreur %2)").arg(errorReason(errorNumber)).arg(errorNumber);
}

// The base name goes through dosPath before it is quoted. An empty tableName selects the shorter
// sentence that names only the base.
QString errorMessage(int errorNumber, const QString& baseName, const QString& tableName) {
  if (tableName.isEmpty())
    return QStringLiteral("La base « %1 » n'a pas pu être lue : %2.")
        .arg(dosPath(baseName), errorReasonWithNumber(errorNumber));
  return QStringLiteral("La table « %1 » de la base « %2 » n'a pas pu être lue : %3.")
      .arg(tableName, dosPath(baseName), errorReasonWithNumber(errorNumber));
}

QString causeReason(jet::Cause cause) {
  using jet::Cause;
  // Cause::Unknown breaks out of the switch, and so does any value not listed, so both reach the
  // generic writing clause below.
  switch (cause) {
    case Cause::DiskFull: return QStringLiteral("le disque est plein");
    case Cause::FileTooBig: return QStringLiteral("le fichier dépasse la taille maximale permise");
    case Cause::NameTooLong: return QStringLiteral("le nom est trop long pour le système de fichiers");
    case Cause::PathTooLong: return QStringLiteral("le chemin du fichier est plus long que le système ne le permet");
    case Cause::BadName: return QStringLiteral("le système de fichiers refuse ce nom");
    case Cause::ReadOnly: return QStringLiteral("le dossier ou le fichier est en lecture seule (accès refusé)");
    case Cause::ReadOnlyFile: return QStringLiteral("le fichier est en lecture seule : Quillon ne l'a pas remplacé");
    case Cause::InTheWay: return QStringLiteral("un fichier ou un dossier du même nom est déjà à cette place");
    case Cause::Link: return QStringLiteral("un lien symbolique porte ce nom, et Quillon n'écrit jamais à travers un lien");
    case Cause::InUse: return QStringLiteral("le fichier est utilisé par un autre programme");
    case Cause::HardLink: return QStringLiteral("le fichier a plusieurs noms (liens physiques)");
    case Cause::Missing: return QStringLiteral("le dossier est introuvable");
    case Cause::Unknown: break;
  }
  return QStringLiteral("le disque a refusé l'écriture");
}

QString programFolderReason() {
  return QStringLiteral("c'est le dossier du programme Quillon, où Quillon n'écrit jamais (choisissez un autre "
                        "dossier, par exemple dans vos Documents)");
}

ProgramFolderRefusal::ProgramFolderRefusal(const std::string& base)
    : jet::Error(jet::kCannotOpen, "La base « " + base + " » est dans le dossier du programme, qui n'est jamais modifié.",
                 jet::aboutBase(base.substr(base.find_last_of("/\\") + 1))) {}

namespace {

// A fault about the lock file rather than the file written names it: the user must remove it.
QString lockFileReason(const jet::FileFault& f) {
  const QString lock = quoteValue(QString::fromStdString(f.lockFile()));
  QString what;
  switch (f.cause()) {
    case jet::Cause::Link: what = QStringLiteral("un lien symbolique porte le nom du fichier de verrouillage %1"); break;
    case jet::Cause::HardLink: what = QStringLiteral("le fichier de verrouillage %1 a plusieurs noms (liens physiques)"); break;
    default: what = QStringLiteral("un dossier ou un fichier spécial porte le nom du fichier de verrouillage %1"); break;
  }
  // The lock file's name is clipped and quoted by quoteValue, then dropped into the %1 of the
  // chosen sentence.
  return what.arg(lock) + QStringLiteral(" : supprimez-le, puis recommencez");
}

}  // namespace

QString failureReason(const jet::Error& e) {
  // This check must come first. The refusal is built with kCannotOpen, whose table clause would
  // otherwise blame another program.
  if (dynamic_cast<const ProgramFolderRefusal*>(&e)) return programFolderReason();
  // A FileFault that names a lock file is about that lock file and not about the file written. Its
  // reason tells the user to remove it.
  if (const auto* fault = dynamic_cast<const jet::FileFault*>(&e); fault && !fault->lockFile().empty())
    return lockFileReason(*fault);
  const jet::Cause cause = jet::causeOf(e);
  if (cause != jet::Cause::Unknown) return causeReason(cause);
  // The cause is Unknown here, so this returns the generic writing clause of causeReason rather
  // than the table's "lecture ou l'écriture" clause.
  if (e.number() == jet::kDiskIo) return causeReason(cause);
  if (e.number() == jet::kFileInUse) return QStringLiteral("le fichier est utilisé par un autre programme");
  return errorReason(e.number());
}

QString failureReasonWithNumber(const jet::Error& e) {
  return QStringLiteral("%1 (erreur %2)").arg(failureReason(e)).arg(e.number());
}

bool concernsTheFile(const jet::Error& e) {
  // Any known system cause already ties the error to the file, whatever its number.
  if (jet::causeOf(e) != jet::Cause::Unknown) return true;
  switch (e.number()) {
    case jet::kFileNotFound: case jet::kNotValidPassword: case jet::kFileInUse: case jet::kCorrupt:
    case jet::kCannotOpen: case jet::kPathNotFound: case jet::kInvalidFileName: case jet::kNotDatabase:
    case jet::kFileExists: case jet::kDiskIo: case jet::kReadOnlyBase:
      return true;
    default:
      return false;
  }
}

QString shortList(const QStringList& lines, int shown) {
  // With 25 lines and shown = 20, this gives the first 20 lines, then "… et 5 autres". With
  // exactly 21 lines, the tail reads "… et 1 autre", with no "s".
  if (lines.size() <= shown) return lines.join(u'\n');
  const qsizetype more = lines.size() - shown;
  return QStringList(lines.mid(0, shown)).join(u'\n') +
         QStringLiteral("\n… et %1 autre%2").arg(more).arg(more > 1 ? QStringLiteral("s") : QString());
}

// Returns empty exactly when shortList kept every line, so a details area is filled only for cut
// lists.
QString fullList(const QStringList& lines, int shown) { return lines.size() <= shown ? QString() : lines.join(u'\n'); }

QString clipValue(const QString& value) {
  constexpr qsizetype kShown = 60;
  if (value.size() <= kShown) return value;
  qsizetype cut = kShown;
  // If character 59 opens a surrogate pair, the cut moves back to 59, so the pair is never split.
  // A 100-character value becomes 60 characters (or 59) plus "…".
  if (value[cut - 1].isHighSurrogate()) --cut;  // never half a character
  return value.left(cut) + QChar(0x2026);
}

QString quoteValue(const QString& value) { return QStringLiteral("« %1 »").arg(clipValue(value)); }

}  // namespace platform
