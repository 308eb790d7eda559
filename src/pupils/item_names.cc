/*
 * Turns pupil labels and typed names into file and folder names, and composes the French messages
 * of a creation run. safeName cleans a name and usableName judges what remains. NameClaims
 * records, within one run, which label took each name. The message helpers quote values through
 * platform's quoting and list helpers. makeEmptyDocument writes the two-byte document and keeps
 * any file already at that path.
 */
#include "pupils/item_names.h"

#include "platform/error_messages.h"
#include "platform/wine_paths.h"

namespace pupils {

namespace {

bool refusedInNames(QChar c) {
  switch (c.unicode()) {
    case '/': case '\\': case ':': case '*': case '?': case '"': case '<': case '>': case '|':
      return true;
    default:
      // Besides the nine listed characters, any character in Unicode's control category is
      // refused, such as a tab or a newline inside a label.
      return c.category() == QChar::Other_Control;
  }
}

// The device names of Windows: a file of that name, whatever its extension, is the device.
bool isDeviceName(QStringView stem) {
  static const QStringList kDevices = {QStringLiteral("CON"), QStringLiteral("PRN"), QStringLiteral("AUX"),
                                       QStringLiteral("NUL"), QStringLiteral("CONIN$"), QStringLiteral("CONOUT$")};
  // The whole stem is compared, letter case aside: "con" matches, while "CONSOLE" does not.
  for (const QString& d : kDevices)
    if (stem.compare(d, Qt::CaseInsensitive) == 0) return true;
  // COM1 to COM9 and LPT1 to LPT9, the superscript digits ¹ ² ³ included.
  if (stem.size() != 4) return false;
  // Only four-character stems get this far, so first(3) and stem[3] stay in range.
  const QStringView port = stem.first(3);
  const QChar n = stem[3];
  return (port.compare(QLatin1String("COM"), Qt::CaseInsensitive) == 0 ||
          port.compare(QLatin1String("LPT"), Qt::CaseInsensitive) == 0) &&
         ((n >= u'1' && n <= u'9') || n == QChar(0xB9) || n == QChar(0xB2) || n == QChar(0xB3));
}

}  // namespace

QString safeName(const QString& name) {
  // NFC comes first, so that a decomposed "é" is one character before the replacements and
  // comparisons.
  QString safe = name.normalized(QString::NormalizationForm_C);
  for (QChar& c : safe) {
    if (refusedInNames(c)) c = QLatin1Char('_');
  }
  // Windows drops blanks and dots at the end of a name.
  while (!safe.isEmpty() && (safe.back() == u' ' || safe.back() == u'.')) safe.chop(1);
  // The stem before the first dot, blanks at its end aside, names the device.
  qsizetype stemEnd = safe.indexOf(u'.');
  // With no dot, the whole name is the stem.
  if (stemEnd < 0) stemEnd = safe.size();
  while (stemEnd > 0 && safe[stemEnd - 1] == u' ') --stemEnd;
  // "AUX.txt" gives the stem "AUX" and becomes "AUX_.txt"; "COM1 .doc" gives the stem "COM1", once
  // its blank is dropped, and becomes "COM1_ .doc".
  if (isDeviceName(QStringView(safe).first(stemEnd))) safe.insert(stemEnd, u'_');
  return safe;
}

bool usableName(const QString& name) {
  const QString bare = name.trimmed();
  // Trimming first means that a name of blanks only, or " .. ", is refused as well.
  return !bare.isEmpty() && bare != QStringLiteral(".") && bare != QStringLiteral("..");
}

QString refusedNameMessage(const QString& label) {
  const QString shown = label.trimmed();
  if (shown.isEmpty())
    return QStringLiteral("Un élève coché n'a pas de nom : rien n'est créé pour lui.");
  return QStringLiteral("Le nom de l'élève %1 ne peut pas servir de nom de dossier ou de fichier : "
                        "rien n'est créé pour lui.")
      .arg(platform::quoteValue(shown));
}

QString typedFolderName(const QString& typed, const Tell& tell) {
  const QString name = safeName(typed);
  if (usableName(name)) return name;
  tell(QStringLiteral("Le nom %1 ne peut pas servir de nom de dossier : rien n'a été créé.")
           .arg(platform::quoteValue(typed)));
  return {};
}

QString stoppedMessage(const QString& path, const QString& reason) {
  // The folder as it is, the name typed (or made from a label) cut as every value quoted.
  const qsizetype slash = path.lastIndexOf(u'/');
  // A path with no slash is only a name, and no folder is shown before it.
  const QString folder = slash < 0 ? QString() : platform::dosPath(path.left(slash));
  const QString name = platform::clipValue(slash < 0 ? path : path.mid(slash + 1));
  // A backslash is put between the folder and the name unless the converted folder already ends
  // with one.
  const QString shown = folder.isEmpty() ? name : folder + (folder.endsWith(u'\\') ? QString() : QStringLiteral("\\")) + name;
  return QStringLiteral("La création s'est arrêtée : « %1 » n'a pas pu être créé, car %2.\n"
                        "Ce qui a été créé avant reste en place.")
      .arg(shown, reason);
}

QString skippedLine(const QString& label, const QString& reason) {
  return QStringLiteral("%1 : %2").arg(platform::quoteValue(label.trimmed()), reason);
}

QString skippedMessage(const QStringList& skippedLines) {
  // One skipped pupil takes the singular wording; any other count is written into the plural one.
  const QString head = skippedLines.size() == 1
                           ? QStringLiteral("Création terminée, sauf pour 1 élève, pour qui rien n'a été créé :")
                           : QStringLiteral("Création terminée, sauf pour %1 élèves, pour qui rien n'a été créé :")
                                 .arg(skippedLines.size());
  return head + u'\n' + platform::shortList(skippedLines);
}

QString skippedDetails(const QStringList& skippedLines) { return platform::fullList(skippedLines); }

QString childPath(const QString& folder, const QString& name) {
  // This avoids a doubled slash when the folder already ends with "/".
  if (folder.endsWith(QLatin1Char('/'))) return folder + name;
  return folder + QLatin1Char('/') + name;
}

QString NameClaims::claim(const QString& name, const QString& label) {
  // owners_ maps each name to the first label that claimed it; a later claim never overwrites it.
  const auto it = owners_.constFind(name);
  if (it == owners_.constEnd()) {
    owners_.insert(name, label);
    return {};
  }
  // " DUPONT Jean" and " DUPONT Jean " both become " DUPONT Jean", so the second claim gets the
  // first label back. An identical label gets the empty string only when sameLabelMeets_ is set;
  // otherwise it gets its own label back.
  return *it == label && sameLabelMeets_ ? QString() : *it;
}

QString sameNameReason(const QString& earlierLabel, const QString& label) {
  // Equal labels mean the same pupil was ticked twice, not two labels that met after cleaning.
  if (earlierLabel == label) return QStringLiteral("un élève coché avant lui porte le même nom");
  return QStringLiteral("son nom de fichier est déjà celui de l'élève %1").arg(platform::quoteValue(earlierLabel.trimmed()));
}

platform::Written makeEmptyDocument(const QString& path) {
  // Keep: a pupil's existing work is never replaced.
  return platform::writeWholeFile(path, kEmptyDocument, platform::IfPresent::Keep);
}

}  // namespace pupils
